// The reference server's request handling without a socket: the input is a request
// as text ("METHOD TARGET [PROTOCOL]" on the first line, "Name: value" header lines
// after it),
// handed to MakerServer::handleRequest, the function every request of the real
// server goes through. Without the network in between this reaches far more
// requests a second than fuzz_server, which keeps covering the HTTP layer
// (libmicrohttpd's parser). No answer may contain a file from outside the folders
// the server serves, and a file answer (a Range header narrows it) must lie within
// its file.
#include "ServerData.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

qm::fuzz::ServerData* data = nullptr;
qm::server::MakerServer* server = nullptr;

void stopServer()
{
    delete server;
    delete data;
}

// One line of the input, without its line end; moves `rest` past it.
std::string_view nextLine(std::string_view& rest)
{
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    data = new qm::fuzz::ServerData;
    server = new qm::server::MakerServer(data->options());
    if (!server->open())
        qm::fuzz::fail("the server does not open its data", server->errorString());
    std::atexit(stopServer);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    std::string_view rest(reinterpret_cast<const char*>(bytes), size);
    const std::string_view first = nextLine(rest);
    const size_t space = first.find(' ');
    qm::server::ServerRequest request;
    request.method = std::string(first.substr(0, space));
    // The target runs to the next space, so that a request line with its protocol
    // ("GET /x HTTP/1.1", as the seeds of fuzz_server have it) reads the same.
    const std::string_view target = space == std::string_view::npos ? std::string_view() : first.substr(space + 1);
    request.target = std::string(target.substr(0, target.find(' ')));
    while (!rest.empty()) {
        const std::string_view line = nextLine(rest);
        if (line.empty())
            break;
        const size_t colon = line.find(':');
        request.headers.emplace_back(std::string(line.substr(0, colon)),
                                     colon == std::string_view::npos ? std::string()
                                                                     : std::string(line.substr(colon + 1)));
    }
    const qm::server::ServerReply reply = server->handleRequest(request);
    QM_FUZZ_CHECK(reply.status >= 100 && reply.status < 600, QString::number(reply.status));
    if (reply.file) {
        QM_FUZZ_CHECK(reply.body.empty(), QString::number(reply.body.size()));
        QM_FUZZ_CHECK(reply.fileOffset >= 0 && reply.fileLength >= 0
                          && reply.fileOffset + reply.fileLength <= qm::fuzz::fileSize(reply.file->fd()),
                      QStringLiteral("%1 bytes from %2").arg(reply.fileLength).arg(reply.fileOffset));
    }
    const std::string content = reply.content();
    QM_FUZZ_CHECK(content.find(qm::fuzz::kSecret) == std::string::npos, QString::fromStdString(content.substr(0, 400)));
    return 0;
}
