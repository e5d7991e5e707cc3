#include "network/NetworkService.h"

#include "network/Http.h"

namespace qm {

NetworkService::NetworkService()
{
    // Here, on the thread that makes the service, before any of its workers runs.
    initialiseHttp();
    // Enough for the longest overlap the program has: an advertisement picture
    // still downloading while an update or an error report goes out.
    m_pool.setMaxThreadCount(4);
}

NetworkService::~NetworkService()
{
    // Every transfer reads this flag about once a second, also while nothing
    // arrives; the pool's threads then end at once, and none outlives the libraries
    // it uses.
    *m_stopAll = true;
    m_pool.waitForDone();
}

void NetworkService::stopAll()
{
    // The transfers running now hold the old flag; a new one for the next ones.
    *m_stopAll = true;
    m_stopAll = std::make_shared<std::atomic<bool>>(false);
}

QFuture<std::optional<QString>> NetworkService::fetchText(const QString& address, StopFlag stop)
{
    return run([address, stop, all = m_stopAll]() -> std::optional<QString> {
        try {
            return FetchText(address, TransferLimits::text(), TransferStop(stop.get(), all.get()));
        } catch (...) {
            // Every failure of the request is the same failure to the caller.
            return std::nullopt;
        }
    });
}

QFuture<bool> NetworkService::downloadDatabase(const QString& address, const QString& path, StopFlag stop)
{
    return run([address, path, stop, all = m_stopAll] {
        return DownloadFile(address, path, TransferLimits::database(), TransferStop(stop.get(), all.get()));
    });
}

QFuture<bool> NetworkService::downloadPicture(const QString& address, const QString& path, StopFlag stop)
{
    return run([address, path, stop, all = m_stopAll] {
        return DownloadFile(address, path, TransferLimits::picture(), TransferStop(stop.get(), all.get()));
    });
}

}  // namespace qm
