// The start-up status report and the notices it may bring.
#include "windows/main/TForm1.h"

#include "widgets/BalloonHint.h"
#include "model/OnlineRules.h"
#include "widgets/Dialogs.h"
#include "network/Http.h"

#include <QGuiApplication>
#include <QScreen>

namespace qm {

namespace {

// The whole desktop, all screens together.
QSize desktopSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry().size() : QSize();
}

} // namespace

void TForm1::SendStatusReport()
{
    const Settings& settings = context().settings;
    QString answer;
    try {
        // Blocks the start-up for at most the HTTP layer's time limits.
        answer = FetchText(statusReportAddress(settings.serverUrl, *this));
    } catch (...) {
        // A failed report is silent: the program starts as usual.
        return;
    }
    const std::optional<Notice> notice = noticeForAnswer(answer);
    if (!notice)
        return;
    if (!BalloonHint1)
        BalloonHint1 = new BalloonHint(this);
    BalloonHint1->setTitle(kAppTitle);
    BalloonHint1->setDescription(noticeDescription(*notice, settings.websiteUrl));
    BalloonHint1->showAt(noticeTipPoint(*notice, desktopSize()));
}

} // namespace qm
