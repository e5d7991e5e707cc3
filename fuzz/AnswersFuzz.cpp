// The server's text answers as the program reads them: the reply body decoded with
// the character set that the Content-Type header names, then read as an update
// answer, a status-report notice and an error-report answer. The input's first line
// is the Content-Type header's value, the rest is the body.
#include "FuzzSupport.h"

#include "model/OnlineRules.h"
#include "model/ReportRules.h"
#include "network/Http.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = qm::fuzz::bytesOf(data, size);
    const qsizetype lineEnd = input.indexOf('\n');
    const QByteArray contentType = lineEnd < 0 ? QByteArray() : input.left(lineEnd);
    const QByteArray body = lineEnd < 0 ? input : input.mid(lineEnd + 1);
    const QString answer = qm::decodeReplyBody(body, qm::charsetOfContentType(QString::fromLatin1(contentType)));

    // Message, or address and note split at the first "|", the note without its
    // leading field up to the first "#".
    const qm::UpdateAnswer update = qm::parseUpdateAnswer(answer);
    const qsizetype bar = answer.indexOf(QLatin1Char('|'));
    QM_FUZZ_CHECK(update.isMessage == (bar < 0));
    if (!update.isMessage) {
        QM_FUZZ_CHECK(update.address == answer.left(bar));
        const QString rest = answer.mid(bar + 1);
        const qsizetype hash = rest.indexOf(QLatin1Char('#'));
        QM_FUZZ_CHECK(update.note == (hash < 0 ? rest : rest.mid(hash + 1)));
    }

    (void)qm::noticeForAnswer(answer);

    // Only the exact keyword "OK" closes the report window; every answer shows text.
    const qm::ReportReply reply = qm::interpretReportAnswer(answer, QStringLiteral("http://127.0.0.1:8046"));
    QM_FUZZ_CHECK(reply.sent == (answer == QLatin1String("OK")));
    QM_FUZZ_CHECK(!reply.text.isEmpty());
    return 0;
}
