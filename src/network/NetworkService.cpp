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
    m_pool.waitForDone();
}

QFuture<std::optional<QString>> NetworkService::fetchText(const QString& address)
{
    return run([address]() -> std::optional<QString> {
        try {
            return FetchText(address, TransferLimits::text());
        } catch (...) {
            // Every failure of the request is the same failure to the caller.
            return std::nullopt;
        }
    });
}

QFuture<bool> NetworkService::downloadDatabase(const QString& address, const QString& path)
{
    return run([address, path] { return DownloadFile(address, path, TransferLimits::database()); });
}

QFuture<bool> NetworkService::downloadPicture(const QString& address, const QString& path,
                                              std::shared_ptr<const std::atomic<bool>> stop)
{
    return run([address, path, stop] { return DownloadFile(address, path, TransferLimits::picture(), stop.get()); });
}

}  // namespace qm
