#include "windows/main/TForm1.h"

#include "base/Installation.h"
#include "base/QuestionBank.h"
#include "base/Settings.h"
#include "base/TempDir.h"
#include "base/WorkingCopy.h"
#include "model/HistoryStore.h"
#include "model/LearningOutlook.h"
#include "model/OnlineRules.h"
#include "model/ResultsRules.h"
#include "model/StartupFacts.h"
#include "model/StartupRules.h"
#include "widgets/Artwork.h"
#include "widgets/BalloonHint.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/DragBackground.h"
#include "widgets/Fonts.h"
#include "widgets/ImageButton.h"
#include "widgets/LinkLabel.h"
#include "widgets/Look.h"
#include "widgets/System.h"
#include "windows/exam/TestSession.h"
#include "windows/learning/LearningPlan.h"
#include "windows/learning/LearningSession.h"
#include "windows/main/AppContext.h"
#include "windows/online/AdRotation.h"
#include "windows/online/ErrorReport.h"
#include "windows/online/Recovery.h"
#include "windows/online/StatusReport.h"
#include "windows/results/ResultsSession.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace qm {

namespace {

// The whole desktop, all screens together.
QSize desktopSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry().size() : QSize();
}

}  // namespace

TForm1::TForm1(AppContext& context, QuestionBank& bank, StartupFacts& facts, const Controllers& controllers)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , m_context(context)
    , m_bank(bank)
    , m_facts(facts)
    , m_controllers(controllers)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quizmaro LS"));
    setAccessibleName(kAppTitle);
    setFixedSize(600, 400);
    setFont(tahomaPx(11));
    buildControls();
    // The keyboard focus as plainly as in the mode windows.
    controls::showKeyboardFocus(this);

    if (m_controllers.rotator)
        m_controllers.rotator->showOn(InfoBox, AdImage);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(15000);
    connect(Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);
    Timer2->start();
}

TForm1::~TForm1() = default;

void TForm1::buildControls()
{
    Image1 = new DragBackground(QStringLiteral("Image1"), this);
    Image1->installEventFilter(this);
    Image1->setGeometry(0, 0, 600, 400);
    Image1->setPixmap(artwork::mainBackground());

    struct ButtonDef {
        ImageButton** button;
        const char* name;
        QRect place;
        QString hint;
        QPixmap normal;
        QPixmap highlighted;
    };
    using artwork::Icon;
    const ButtonDef buttons[] = {
        {&Image2,
         "Image2",
         {0, 262, 127, 32},
         QStringLiteral("Test 20 losowo wybranych pytań. 30 minut czasu."),
         artwork::textButton({127, 32}, QStringLiteral("TEST"), false),
         artwork::textButton({127, 32}, QStringLiteral("TEST"), true)},
        {&Image3,
         "Image3",
         {148, 262, 143, 32},
         QStringLiteral("Przegląd wszystkich pytań z możliwością sprawdzenia wiedzy."),
         artwork::textButton({143, 32}, QStringLiteral("NAUKA"), false),
         artwork::textButton({143, 32}, QStringLiteral("NAUKA"), true)},
        {&Image7,
         "Image7",
         {326, 257, 51, 44},
         QStringLiteral("Aktualizacja bazy danych."),
         artwork::iconButton({51, 44}, Icon::Update, false),
         artwork::iconButton({51, 44}, Icon::Update, true)},
        {&Image6,
         "Image6",
         {377, 257, 38, 44},
         QStringLiteral("Otwórz stronę pomocy technicznej."),
         artwork::iconButton({38, 44}, Icon::Help, false),
         artwork::iconButton({38, 44}, Icon::Help, true)},
        {&Image8,
         "Image8",
         {415, 257, 41, 44},
         QStringLiteral("Raportowanie błędów"),
         artwork::iconButton({41, 44}, Icon::Report, false),
         artwork::iconButton({41, 44}, Icon::Report, true)},
        {&Image5,
         "Image5",
         {466, 262, 126, 32},
         QStringLiteral("Zakończ pracę programu."),
         artwork::textButton({126, 32}, QStringLiteral("ZAKOŃCZ"), false),
         artwork::textButton({126, 32}, QStringLiteral("ZAKOŃCZ"), true)},
    };
    for (const ButtonDef& def : buttons)
        *def.button = controls::imageButton(this, QString::fromLatin1(def.name), def.place.topLeft(), def.normal,
                                            def.highlighted, def.hint);
    // The first button is a sensible place for the keyboard to start.
    Image2->setFocus();
    connect(Image2, &QAbstractButton::clicked, this, &TForm1::TestButton1Click);
    connect(Image3, &QAbstractButton::clicked, this, &TForm1::Image3Click);
    connect(Image7, &QAbstractButton::clicked, this, &TForm1::Image7Click);
    connect(Image6, &QAbstractButton::clicked, this, &TForm1::AuthLabel1Click);
    connect(Image8, &QAbstractButton::clicked, this, &TForm1::Image8Click);
    connect(Image5, &QAbstractButton::clicked, this, &TForm1::Image5Click);

    // The results history between "NAUKA" and the update, in the keyboard order
    // where it stands. Its place is the 35 pixels the two leave free; its circle sits
    // 2 pixels right of the middle, so the gaps on both sides match those between
    // the other round buttons.
    Image9 = controls::imageButton(this, QStringLiteral("Image9"), {291, 257},
                                   artwork::iconButton({35, 44}, Icon::History, false, artwork::deviceRatio(), 2),
                                   artwork::iconButton({35, 44}, Icon::History, true, artwork::deviceRatio(), 2),
                                   kResultsButtonHint);
    setTabOrder(Image3, Image9);
    setTabOrder(Image9, Image7);
    connect(Image9, &QAbstractButton::clicked, this, &TForm1::Image9Click);

    auto makeLabel = [this](const char* name, QRect place, const QString& text, QColor colour, bool bold) {
        return controls::label(this, QString::fromLatin1(name), place, text, tahomaPx(11, bold), colour);
    };
    const QColor lightGrey(223, 223, 223);
    Label1 = makeLabel("Label1", {120, 97, 280, 15}, QStringLiteral("Szczegóły ostatniego testu:"), Qt::white, true);
    Label2 = makeLabel("Label2", {120, 113, 280, 15}, QStringLiteral("brak danych"), lightGrey, false);
    Label3 = makeLabel("Label3", {120, 132, 280, 15}, QString(), lightGrey, false);
    Label4 = makeLabel("Label4", {120, 150, 280, 15}, QString(), Qt::white, true);
    // Today's work below the last test, computed once the window is on show.
    TodayWork = controls::button(this, QStringLiteral("TodayWork"), {116, 176, 420, 18}, QString(), tahomaPx(11, true));
    TodayWork->setFlat(true);
    TodayWork->setCursor(Qt::PointingHandCursor);
    TodayWork->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; padding-left: 4px;"
                                            " color: white; text-decoration: underline; }"
                                            "QPushButton:focus { background: rgba(255, 255, 255, 40); }"));
    TodayWork->setAccessibleDescription(QStringLiteral("Otwiera powtórki na dziś w trybie nauki"));
    TodayWork->hide();
    connect(TodayWork, &QAbstractButton::clicked, this, &TForm1::TodayWorkClick);
    PlanChance = makeLabel("PlanChance", {120, 196, 460, 30}, QString(), lightGrey, false);
    PlanChance->setWordWrap(true);
    PlanChance->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PlanChance->hide();
    // The look for users who need stronger contrast; it applies from the next start,
    // since every window's artwork is painted once, at start-up.
    KontrastBox = new QCheckBox(look::kHighContrastText, this);
    KontrastBox->setObjectName(QStringLiteral("KontrastBox"));
    KontrastBox->setGeometry(466, 229, 128, 18);
    KontrastBox->setFont(tahomaPx(11));
    controls::setTextColour(KontrastBox, lightGrey);
    KontrastBox->setChecked(look::highContrast());
    KontrastBox->setAccessibleName(KontrastBox->text());
    KontrastBox->setAccessibleDescription(kHighContrastDescription);
    KontrastBox->setToolTip(kHighContrastDescription);
    connect(KontrastBox, &QAbstractButton::clicked, this, &TForm1::KontrastBoxClick);
    Label5 = makeLabel("Label5", {250, 307, 340, 15}, QStringLiteral("Aktualizacja w toku... Proszę czekać!"),
                       Qt::white, true);
    Label5->hide();
    // Shown only while an update fetches the pictures of its new database, below the
    // waiting text where the menu was.
    BPrzerwij = controls::button(this, QStringLiteral("BPrzerwij"), {340, 266, 110, 26}, QStringLiteral("Przerwij"),
                                 tahomaPx(11, true));
    BPrzerwij->setAccessibleName(BPrzerwij->text());
    BPrzerwij->setAccessibleDescription(
        QStringLiteral("Przerywa pobieranie ilustracji; nowa baza pytań pozostaje zainstalowana"));
    BPrzerwij->hide();
    connect(BPrzerwij, &QAbstractButton::clicked, this, &TForm1::BPrzerwijClick);

    AdImage = new QLabel(this);
    AdImage->setObjectName(QStringLiteral("AdImage"));
    AdImage->setGeometry(6, 326, 4, 50);
    AdImage->setAccessibleName(QStringLiteral("Reklama"));

    InfoBox = makeLabel("InfoBox", {10, 326, 584, 64}, QString(), lightGrey, false);
    InfoBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    AuthLabel1 = new LinkLabel(QStringLiteral("AuthLabel1"), this);
    QString site = m_context.settings.websiteUrl;
    site.remove(QRegularExpression(QStringLiteral("^https?://")));
    AuthLabel1->setText(site);
    AuthLabel1->setFont(tahomaPx(11));
    AuthLabel1->setAccessibleName(QStringLiteral("Strona pomocy: ") + m_context.settings.websiteUrl);
    const int width = std::max(100, AuthLabel1->sizeHint().width());
    AuthLabel1->setGeometry(594 - width, 380, width, 15);
    connect(AuthLabel1, &QAbstractButton::clicked, this, &TForm1::AuthLabel1Click);
}

bool TForm1::FormCreate(const std::optional<QString>& argument)
{
    const Settings& settings = m_context.settings;
    Dialogs& dialogs = *m_context.dialogs;

    const QString temp = privateTempDir(settings.tempRoot);
    if (temp.isEmpty()) {
        dialogs.warning(this, kNoTempDirMessage);
        endProgram();
        return false;
    }
    m_facts.WorkingCopyPath = temp + QStringLiteral("e_database.dbx");
    m_facts.DatabasePath = databaseInUse(settings, argument);

    switch (classifyDatabaseFile(m_facts.DatabasePath)) {
    case DatabaseFileKind::Missing:
        // Anything but a regular file counts as missing: a device or a FIFO would
        // otherwise be copied without end, or wait for ever.
        if (argument) {
            dialogs.warning(this, missingNamedDatabaseMessage(settings.websiteUrl));
            endProgram();
        } else if (!m_controllers.recovery) {
            endProgram();
        } else {
            // The program ends once the download is in or has failed; until then the
            // event loop turns with no window of the program's own on show.
            m_recovering = true;
            m_controllers.recovery->run(this, [this] {
                m_recovering = false;
                endProgram();
            });
        }
        return false;
    case DatabaseFileKind::TooLarge: return refuseDamagedDatabase();
    case DatabaseFileKind::Regular:
        // A copy that cannot be written whole must not leave the program reading
        // an older copy of another database.
        if (!WriteWorkingCopy(m_facts.DatabasePath, m_facts.WorkingCopyPath))
            return refuseDamagedDatabase();
        break;
    }

    m_facts.InstallationId = makeInstallationId();
    m_facts.UserName = loginName();
    // The working copy is read once, whole, here; every window and rule works from
    // the bank afterwards.
    m_bank = QuestionBank::load(m_facts.WorkingCopyPath);
    if (m_context.history)
        m_context.history->setQuestions(m_bank);
    m_facts.DatabaseVersion = m_bank.databaseVersion();
    m_facts.SoftwareVersion = kSoftwareVersion;

    // The start-up goes on while the report travels; its notice, if the answer
    // brings one, shows when it comes. A failed report is silent.
    if (m_controllers.statusReport)
        m_controllers.statusReport->send(this, [this](Notice notice) { showNotice(notice); });

    if (!LoadConfiguration())
        return false;

    InfoBox->setText(kWelcomeText);
    return true;
}

bool TForm1::LoadConfiguration()
{
    m_facts.GroupStarts.fill(0);
    const DatabaseConfig& config = m_bank.config();
    const DatabaseRecordCounts& records = m_bank.recordCounts();
    m_facts.GroupStarts = config.groupStarts;
    m_facts.QuestionCount = config.questionCount;
    Label4->setText(QStringLiteral("Pytań w bazie: ") + QString::number(m_facts.QuestionCount));
    if (m_controllers.rotator)
        m_controllers.rotator->restart(config.adCount);

    if (isDatabaseDamaged(config, m_facts.DatabaseVersion, records))
        return refuseDamagedDatabase();
    return true;
}

bool TForm1::refuseDamagedDatabase()
{
    m_context.dialogs->warning(this, kDamagedDatabaseMessage);
    endProgram();
    return false;
}

void TForm1::showNotice(Notice notice)
{
    if (!BalloonHint1)
        BalloonHint1 = new BalloonHint(this);
    BalloonHint1->setTitle(kAppTitle);
    BalloonHint1->setDescription(noticeDescription(notice, m_context.settings.websiteUrl));
    BalloonHint1->showAt(noticeTipPoint(notice, desktopSize()));
}

void TForm1::TestButton1Click()
{
    if (!m_controllers.test)
        return;
    if (const std::optional<TestSummary> summary = m_controllers.test->run(*this))
        showTestSummary(*summary);
    ShowTodaysWork();
}

void TForm1::showTestSummary(const TestSummary& summary)
{
    Label2->setText(summary.timeUsed);
    Label3->setText(summary.errors);
    Label4->setText(summary.verdict);
}

void TForm1::Image3Click()
{
    if (m_controllers.learning)
        m_controllers.learning->run(*this);
    ShowTodaysWork();
}

void TForm1::Image7Click()
{
    // A new database takes effect at the next start: closing the main window ends
    // the program.
    if (!m_controllers.update)
        return;
    m_controllers.update->start(
        this, [this](UpdateWaiting waiting) { showUpdateWaiting(waiting); },
        [this](bool installed) {
            if (installed)
                close();
        });
}

void TForm1::BPrzerwijClick()
{
    if (m_controllers.update)
        m_controllers.update->stopPictures();
}

void TForm1::showUpdateWaiting(UpdateWaiting waiting)
{
    // The menu gives way to the waiting text, and the window takes no input; while
    // the pictures come, none but "Przerwij".
    const bool busy = waiting != UpdateWaiting::No;
    for (ImageButton* image : {Image2, Image3, Image6, Image7, Image8, Image9})
        image->setVisible(!busy);
    Label5->setVisible(busy);
    BPrzerwij->setVisible(waiting == UpdateWaiting::Pictures);
    Image5->setEnabled(!busy);
    AuthLabel1->setEnabled(!busy);
    setEnabled(waiting != UpdateWaiting::Yes);
    // Enter or the space bar stops the pictures too.
    if (waiting == UpdateWaiting::Pictures)
        BPrzerwij->setFocus();
}

void TForm1::Image8Click()
{
    if (m_controllers.reports)
        m_controllers.reports->openGeneral(this);
}

void TForm1::Image9Click()
{
    if (m_controllers.results)
        m_controllers.results->run(*this);
    ShowTodaysWork();
}

void TForm1::ShowLastRecordedTest()
{
    if (!m_controllers.results)
        return;
    if (const std::optional<TestSummary> summary = m_controllers.results->lastRecordedTest(*this))
        showTestSummary(*summary);
}

void TForm1::ShowTodaysWork()
{
    if (!m_controllers.learning)
        return;
    const LearningOutlook& outlook = m_controllers.learning->plan().refresh(this);
    TodayWork->setText(todayWorkText(outlook));
    TodayWork->setAccessibleName(TodayWork->text());
    TodayWork->show();
    PlanChance->setText(planChanceLine(outlook));
    PlanChance->setVisible(!PlanChance->text().isEmpty());
}

void TForm1::KontrastBoxClick(bool on)
{
    if (writeHighContrast(m_context.settings.userDataDir, on))
        m_context.dialogs->information(this, kLookChangesAtRestartMessage);
    else
        m_context.dialogs->warning(this, kLookNotSavedMessage);
}

void TForm1::TodayWorkClick()
{
    if (!m_controllers.learning)
        return;
    m_controllers.learning->runToday(*this);
    ShowTodaysWork();
}

void TForm1::Timer2Timer()
{
    if (m_controllers.rotator)
        m_controllers.rotator->tick();
}

void TForm1::AuthLabel1Click()
{
    // Without a browser nothing would happen at all: the user gets the address to
    // open by other means.
    if (!m_context.system->openUrl(m_context.settings.helpPageUrl()))
        m_context.dialogs->warning(this, helpPageUnavailableMessage(m_context.settings.helpPageUrl()));
}

void TForm1::Image5Click()
{
    close();
}

void TForm1::FormClose()
{
    endProgram();
}

void TForm1::endProgram()
{
    // The process ends without clean-up; the history's file must hold its latest
    // records by itself before that.
    if (m_context.history)
        m_context.history->close();
    m_context.system->exitProcess(0);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // The paint under way finishes (and reaches the screen) before the timer's turn.
    if (watched == Image1 && event->type() == QEvent::Paint && !m_firstPaintSeen) {
        m_firstPaintSeen = true;
        QTimer::singleShot(0, this, &TForm1::firstPainted);
    }
    if (watched == Image1 && event->type() == QEvent::Paint && !m_todayAsked && m_controllers.learning) {
        m_todayAsked = true;
        QTimer::singleShot(0, this, &TForm1::ShowTodaysWork);
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::showEvent(QShowEvent* event)
{
    if (!m_centred) {
        m_centred = true;
        if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
            const QRect area = s->availableGeometry();
            move(area.center() - rect().center());
        }
    }
    QWidget::showEvent(event);
}

}  // namespace qm
