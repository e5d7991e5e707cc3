// The Windows-1250 code page in both directions. The input is read once as bytes of
// the database (decoding) and once as UTF-16 text typed by the user or written in a
// database source (encoding).
#include "FuzzSupport.h"

#include "base/Ansi.h"

#include <QStringDecoder>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = qm::fuzz::bytesOf(data, size);
    const QString text = qm::decodeAnsi(bytes);
    // A single-byte code page: one character for every byte, and the shortcut for
    // plain ASCII reads exactly what the decoder reads.
    QM_FUZZ_CHECK(text.size() == bytes.size());
    QStringDecoder decoder("windows-1250", QStringDecoder::Flag::Stateless);
    QM_FUZZ_CHECK(text == decoder(bytes));

    // Every byte that decodes to a character encodes back to itself, so a database
    // read and written again keeps its bytes. 0x1A is the exception: it ends a
    // database for its reader, so the encoder never writes it.
    bool ok = false;
    const QByteArray back = qm::encodeAnsi(text, &ok);
    if (!text.contains(QChar::ReplacementCharacter) && !text.contains(QChar(0x1A))) {
        QM_FUZZ_CHECK(ok);
        QM_FUZZ_CHECK(back == bytes);
    }

    // Encoding any text: "ok" promises that nothing was lost or replaced; otherwise
    // what has no place in the code page is dropped, and 0x1A is never written.
    const QString typed = qm::fuzz::utf16Of(data, size);
    const QByteArray encoded = qm::encodeAnsi(typed, &ok);
    QM_FUZZ_CHECK(!encoded.contains('\x1A'), typed);
    if (ok)
        QM_FUZZ_CHECK(qm::decodeAnsi(encoded) == typed, typed);
    else
        QM_FUZZ_CHECK(encoded.size() < typed.size(), typed);
    return 0;
}
