/*
 * Applies the one rule for a question picture: its name, the start and size of its file, its MIME
 * type, and where its file is found. Every check goes through formatByName, which matches a name's
 * lower-case suffix against the format table. pictureNameProblem checks the characters and path
 * parts of a name before its extension. pictureContentProblem checks size, then emptiness, then
 * whether the first bytes fit the extension's format, and when they fit another format it names
 * that one. pictureFolders gives the folders in order, and findPicture takes the first folder that
 * holds the file.
 */
#include "base/PictureRule.h"

#include "base/PolishText.h"
#include "base/Settings.h"
#include "base/SizeLimits.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <array>

namespace qm {

namespace {

// The formats the program shows, by extension, with the bytes every file of the
// format starts with.
struct PictureFormat {
    QLatin1StringView extension;
    QLatin1StringView name;  // as the maker knows it
    // startsLike skips an empty entry, because an empty view would match the start of any file.
    std::array<QByteArrayView, 2> signatures;  // an empty second one: only one
    QLatin1StringView contentType;
};

// A function-local static, so the table is built on the first call and shared by every later
// lookup. Both "jpg" and "jpeg" need a row of their own because lookup compares the whole suffix.
const std::array<PictureFormat, 5>& pictureFormats()
{
    static const std::array<PictureFormat, 5> formats = {{
        {QLatin1StringView("jpg"),
         QLatin1StringView("JPEG"),
         {QByteArrayView("\xFF\xD8\xFF"), {}},
         QLatin1StringView("image/jpeg")},
        {QLatin1StringView("jpeg"),
         QLatin1StringView("JPEG"),
         {QByteArrayView("\xFF\xD8\xFF"), {}},
         QLatin1StringView("image/jpeg")},
        {QLatin1StringView("png"),
         QLatin1StringView("PNG"),
         {QByteArrayView("\x89PNG\r\n\x1A\n"), {}},
         QLatin1StringView("image/png")},
        {QLatin1StringView("gif"),
         QLatin1StringView("GIF"),
         {QByteArrayView("GIF87a"), QByteArrayView("GIF89a")},
         QLatin1StringView("image/gif")},
        {QLatin1StringView("bmp"),
         QLatin1StringView("BMP"),
         {QByteArrayView("BM"), {}},
         QLatin1StringView("image/bmp")},
    }};
    return formats;
}

const PictureFormat* formatByName(const QString& name)
{
    // The suffix is the text after the last dot, so "dir/a.b.PNG" gives "png". A name with no dot
    // gives an empty suffix, which matches no row and yields nullptr.
    const QString extension = QFileInfo(name).suffix().toLower();
    const auto& formats = pictureFormats();
    const auto it =
        std::find_if(formats.begin(), formats.end(), [&](const PictureFormat& f) { return extension == f.extension; });
    return it == formats.end() ? nullptr : &*it;
}

bool startsLike(const PictureFormat& format, QByteArrayView head)
{
    // A head shorter than a signature does not start with it, so a file cut shorter than its
    // signature fits no format.
    return std::any_of(format.signatures.begin(), format.signatures.end(),
                       [&](QByteArrayView s) { return !s.isEmpty() && head.startsWith(s); });
}

// "11,7 MB": megabytes of 1024 x 1024 bytes, as the 2 MB limit is counted, with
// the Polish decimal comma; no decimals for whole megabytes.
QString megabytes(qint64 bytes)
{
    const double mb = static_cast<double>(bytes) / (1024.0 * 1024.0);
    // For example, 3145728 bytes is exactly 3 × 1048576 and gives "3 MB". 3200000 bytes is 3.0518
    // MB and gives "3,1 MB".
    const bool whole = bytes % (1024 * 1024) == 0;
    return QString::number(mb, 'f', whole ? 0 : 1).replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral(" MB");
}

QString tooLarge(qint64 size)
{
    const QString shown = megabytes(size);
    // Just over the limit, "2,0 MB" against "2 MB" would read as no difference.
    if (QString(shown).remove(QStringLiteral(",0")) == megabytes(kMaxPictureBytes)) {
        return QStringLiteral("ma %1, a program pobiera obrazki do %2")
            .arg(countedNoun(size, QStringLiteral("bajt"), QStringLiteral("bajty"), QStringLiteral("bajtów")),
                 countedNoun(kMaxPictureBytes, QStringLiteral("bajtu"), QStringLiteral("bajtów"),
                             QStringLiteral("bajtów")));
    }
    return QStringLiteral("ma %1, a program pobiera obrazki do %2").arg(shown, megabytes(kMaxPictureBytes));
}

}  // namespace

QString pictureNameProblem(const QString& name)
{
    // Control characters are checked first, so a name holding one gets this reason whatever else
    // is wrong with it.
    if (std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return QStringLiteral("ma w nazwie znak sterujący");
    if (name.startsWith(QLatin1Char('/')))
        return QStringLiteral("ma ścieżkę bezwzględną — nazwa obrazka jest względna wobec folderu bazy");
    // A backslash is a separator to some systems and a plain character to others;
    // a colon would make a Windows drive or an address scheme of the name.
    if (name.contains(QLatin1Char('\\')))
        return QStringLiteral("ma w nazwie „\\” — foldery w nazwie obrazka oddziela „/”");
    if (name.contains(QLatin1Char(':')))
        return QStringLiteral("ma w nazwie „:” — nazwa obrazka nie może wskazywać dysku ani adresu");
    // Splitting on '/' turns "a//b.png" and a trailing "dir/" into an empty part, and "./x.png"
    // into a "." part. ".." is tested first, so "../x.png" is reported as leaving the folder.
    const QStringList parts = name.split(QLatin1Char('/'));
    if (parts.contains(QStringLiteral("..")))
        return QStringLiteral("wychodzi poza folder bazy („..”)");
    if (std::any_of(parts.cbegin(), parts.cend(),
                    [](const QString& part) { return part.isEmpty() || part == QLatin1String("."); }))
        return QStringLiteral("ma w ścieżce pusty człon albo „.”");
    // The extension is checked last, once the name is known to be a plain relative path.
    if (!formatByName(name))
        return QStringLiteral(
            "nie ma rozszerzenia, po którym program rozpozna obrazek (.jpg, .jpeg, .png, .gif, .bmp)");
    return QString();
}

QString pictureContentProblem(const QString& name, qint64 size, QByteArrayView head)
{
    // Size comes before the name's format, so an oversized file gets the size reason even with an
    // unknown extension.
    if (size > kMaxPictureBytes)
        return tooLarge(size);
    if (size == 0)
        return QStringLiteral("jest pusty");
    const PictureFormat* format = formatByName(name);
    // Here the extension check alone fails, so the name reason is never empty.
    if (!format)
        return pictureNameProblem(name);
    if (startsLike(*format, head))
        return QString();
    const auto& formats = pictureFormats();
    // The first format in table order whose signature the head carries. Trace: a JPEG named
    // "x.png" finds the jpg row and gives "jest w formacie JPEG, a ma rozszerzenie „.png”: zapisz
    // go jako PNG albo zmień rozszerzenie na .jpg". The suffix keeps its original case.
    const auto actual =
        std::find_if(formats.begin(), formats.end(), [&](const PictureFormat& f) { return startsLike(f, head); });
    // The server refuses a picture whose bytes are not of its extension's format,
    // so the update would never bring it.
    if (actual != formats.end()) {
        return QStringLiteral("jest w formacie %1, a ma rozszerzenie „.%2”: zapisz go jako %3 albo zmień "
                              "rozszerzenie na .%4")
            .arg(actual->name, QFileInfo(name).suffix(), format->name, actual->extension);
    }
    // The head fits no format in the table.
    return QStringLiteral("nie zaczyna się jak plik %1: to nie jest obrazek %1 albo plik jest uszkodzony")
        .arg(format->name);
}

QString pictureContentType(const QString& name)
{
    const PictureFormat* format = formatByName(name);
    return format ? QString(format->contentType) : QString();
}

QStringList pictureFolders(const QString& databaseDir, const Settings& settings)
{
    QStringList folders {databaseDir};
    // The shared folder is added only when installed and different, so no folder is searched
    // twice.
    if (settings.isInstalled() && settings.sharedDataDir != databaseDir)
        folders << settings.sharedDataDir;
    return folders;
}

QString findPicture(const QStringList& folders, const QString& name)
{
    for (const QString& folder : folders) {
        // The folder and the name are joined as plain text, so each folder must end with a
        // separator. isFile excludes directories, and the first hit wins.
        if (QFileInfo(folder + name).isFile())
            return folder + name;
    }
    return QString();
}

}  // namespace qm
