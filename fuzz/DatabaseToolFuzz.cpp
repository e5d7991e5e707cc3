// The database tool on arbitrary input, taken both as a database source (pack, then
// unpack and check what was packed) and as a database file (unpack and check it as
// it is, compare it, read it as a signature or a key). A source that packs must
// unpack to the same text, and the unpacked UTF-8 text must pack into the same
// database file again.
#include "FuzzSupport.h"

#include "base/Ansi.h"
#include "base/DatabaseSignature.h"
#include "tools/DatabaseDiff.h"
#include "tools/DatabaseTool.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

using namespace qm::tool;

// The folder the picture names are relative to: one readable picture and one file
// that only claims to be one.
const QString& pictureDir()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::white);
        if (!image.save(dir.filePath(QStringLiteral("dobry.png"))))
            qm::fuzz::fail("cannot write a picture");
        QFile broken(dir.filePath(QStringLiteral("zly.png")));
        if (!broken.open(QIODevice::WriteOnly) || broken.write("to nie jest obrazek") < 0)
            qm::fuzz::fail("cannot write a picture");
        return dir.path();
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = qm::fuzz::bytesOf(data, size);

    const PackResult packed = packSource(input);
    if (packed.ok()) {
        const DecodedSource source = decodeSource(input);
        QString text = source.text;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

        QByteArray workingCopy = qm::encodeAnsi(text);
        workingCopy.replace("\n", "\r\n");
        QM_FUZZ_CHECK(unpackDatabase(packed.packed, false) == workingCopy);
        const QByteArray utf8 = unpackDatabase(packed.packed, true);
        QM_FUZZ_CHECK(utf8 == text.toUtf8());
        const PackResult repacked = packSource(utf8);
        QM_FUZZ_CHECK(repacked.ok(), repacked.errors.join(QLatin1Char('\n')));
        QM_FUZZ_CHECK(repacked.packed == packed.packed);

        (void)checkDatabase(packed.packed, pictureDir());
    } else {
        QM_FUZZ_CHECK(packed.packed.isEmpty());
    }

    (void)unpackDatabase(input, false);
    (void)unpackDatabase(input, true);
    (void)checkDatabase(input, pictureDir());
    (void)diffReport(diffDatabases(input, input));
    static const qm::SigningKeys keys = qm::makeSigningKeys();
    QM_FUZZ_CHECK(!qm::verifyDatabaseSignature(input, input, keys.publicKeyFile).valid());
    (void)qm::verifyDatabaseSignature(input, input, input);
    return 0;
}
