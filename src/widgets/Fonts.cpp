#include "widgets/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

#include <mutex>

namespace qm {

namespace {

QString& tahomaFamily()
{
    static QString family = QStringLiteral("DejaVu Sans");
    return family;
}

QFont makeFont(const QString& family, int pixelSize, bool bold)
{
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

}  // namespace

void registerFonts()
{
    // The splash registers the fonts on a worker thread while the window thread
    // builds the windows, and either may get here first.
    static std::once_flag once;
    std::call_once(once, [] {
        const int regular = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
        if (regular >= 0) {
            const QStringList families = QFontDatabase::applicationFontFamilies(regular);
            if (!families.isEmpty())
                tahomaFamily() = families.first();
        }
    });
}

QFont tahomaPx(int pixelSize, bool bold)
{
    registerFonts();
    // The bold face of the Tahoma-compatible font is hardly bolder than its regular
    // face, so bold texts would not stand out; Liberation Sans Bold is clearly bold
    // and narrower than Tahoma Bold, so every bold text still fits its place.
    if (bold)
        return arialPx(pixelSize, true);
    return makeFont(tahomaFamily(), pixelSize, false);
}

QFont arialPx(int pixelSize, bool bold)
{
    QFont f = makeFont(QStringLiteral("Liberation Sans"), pixelSize, bold);
    f.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    return f;
}

}  // namespace qm
