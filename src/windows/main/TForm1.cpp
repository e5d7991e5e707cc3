#include "windows/main/TForm1.h"

#include "widgets/Artwork.h"
#include "widgets/Fonts.h"
#include "base/WorkingCopy.h"
#include "widgets/Dialogs.h"
#include "base/IniFile.h"
#include "widgets/System.h"
#include "base/TempDir.h"
#include "widgets/DragBackground.h"
#include "widgets/ImageButton.h"
#include "widgets/LinkLabel.h"

#include <QCloseEvent>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>

#include <pwd.h>
#include <unistd.h>

namespace qm {

const QString kWelcomeText = QStringLiteral(
    "INFOBOX? To absolutna nowość w programie Quizmaro 2012 - dzięki niemu zawsze dowiesz się o ważnych zmianach.\n"
    "Przy każdej aktualizacji otrzymujesz informację o najważniejszych modyfikacjach w programie czy bazie pytań.\n"
    "Pamiętaj, by być zawsze na bierząco - systematycznie aktualizuj bazę danych programu oraz zawsze\n"
    "staraj się korzystać z Quizmaroa 2012 posiadając aktywne połączenie z internetem.");

QString missingNamedDatabaseMessage(const QString& website)
{
    return QStringLiteral(
               "Brak wskazanego pliku bazy danych!\n\nUruchomienie programu jest w takiej sytuacji niemożliwe.\n"
               "Upewnij się że skrót do programu wskazuje poprawnie na plik bazy danych i czy program ma do niego "
               "dostęp (uprawnienia odczytu). Jeśli problem nadal występuje, zainstaluj ponownie plik bazy danych "
               "lub powiadom pomoc techniczną.\n\nWięcej info: ")
        + website;
}

QString missingDefaultDatabaseMessage(const QString& website)
{
    return QStringLiteral(
               "Brak pliku bazy danych (plik: baza.db)!\n\nUruchomienie programu jest w takiej sytuacji niemożliwe.\n"
               "Sprawdź czy masz połączenie z internetem i kliknij OK, program spróbuje samodzielnie pobrać "
               "podstawową bazę danych i naprawić problem. Jeśli operacja się nie powiedzie, zainstaluj program "
               "ponownie lub powiadom pomoc techniczną.\n\nWięcej info: ")
        + website;
}

QString makeInstallationId()
{
    QByteArray machine;
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        QFile f(QString::fromLatin1(path));
        if (f.open(QIODevice::ReadOnly)) {
            machine = f.readAll().trimmed();
            if (!machine.isEmpty())
                break;
        }
    }
    if (machine.isEmpty())
        machine = QSysInfo::machineHostName().toUtf8();
    // The salt keeps the identifier from matching the machine id used elsewhere;
    // the hash keeps both the machine id and the user id unreadable from it.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayLiteral("Quizmaro2012/installation/"));
    hash.addData(machine);
    hash.addData(QByteArrayLiteral("/"));
    hash.addData(QByteArray::number(::getuid()));
    return QString::fromLatin1(hash.result().toHex().left(32).toUpper());
}

QString loginName()
{
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

TForm1::TForm1(AppContext& context)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , m_context(context)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quizmaro LS"));
    setAccessibleName(kAppTitle);
    setFixedSize(600, 400);
    setFont(tahomaPx(11));
    buildControls();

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
        {&Image2, "Image2", {0, 262, 127, 32}, QStringLiteral("Test 20 losowo wybranych pytań. 30 minut czasu."),
         artwork::textButton({127, 32}, QStringLiteral("TEST"), false),
         artwork::textButton({127, 32}, QStringLiteral("TEST"), true)},
        {&Image3, "Image3", {148, 262, 143, 32}, QStringLiteral("Przegląd wszystkich pytań z możliwością sprawdzenia wiedzy."),
         artwork::textButton({143, 32}, QStringLiteral("NAUKA"), false),
         artwork::textButton({143, 32}, QStringLiteral("NAUKA"), true)},
        {&Image7, "Image7", {326, 257, 51, 44}, QStringLiteral("Aktualizacja bazy danych."),
         artwork::iconButton({51, 44}, Icon::Update, false), artwork::iconButton({51, 44}, Icon::Update, true)},
        {&Image6, "Image6", {377, 257, 38, 44}, QStringLiteral("Otwórz stronę pomocy technicznej."),
         artwork::iconButton({38, 44}, Icon::Help, false), artwork::iconButton({38, 44}, Icon::Help, true)},
        {&Image8, "Image8", {415, 257, 41, 44}, QStringLiteral("Raportowanie błędów"),
         artwork::iconButton({41, 44}, Icon::Report, false), artwork::iconButton({41, 44}, Icon::Report, true)},
        {&Image5, "Image5", {466, 262, 126, 32}, QStringLiteral("Zakończ pracę programu."),
         artwork::textButton({126, 32}, QStringLiteral("ZAKOŃCZ"), false),
         artwork::textButton({126, 32}, QStringLiteral("ZAKOŃCZ"), true)},
    };
    for (const ButtonDef& def : buttons) {
        auto* b = new ImageButton(QString::fromLatin1(def.name), this);
        b->setPictures(def.normal, def.highlighted);
        b->move(def.place.topLeft());
        b->setHint(def.hint);
        *def.button = b;
    }
    // The first button is a sensible place for the keyboard to start.
    Image2->setFocus();
    connect(Image2, &QAbstractButton::clicked, this, &TForm1::TestButton1Click);
    connect(Image3, &QAbstractButton::clicked, this, &TForm1::Image3Click);
    connect(Image7, &QAbstractButton::clicked, this, &TForm1::Image7Click);
    connect(Image6, &QAbstractButton::clicked, this, &TForm1::AuthLabel1Click);
    connect(Image8, &QAbstractButton::clicked, this, &TForm1::Image8Click);
    connect(Image5, &QAbstractButton::clicked, this, &TForm1::Image5Click);

    auto makeLabel = [this](const char* name, QRect place, const QString& text, QColor colour, bool bold) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(place);
        l->setFont(tahomaPx(11, bold));
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, colour);
        l->setPalette(pal);
        l->setAttribute(Qt::WA_TranslucentBackground);
        return l;
    };
    const QColor lightGrey(223, 223, 223);
    Label1 = makeLabel("Label1", {120, 97, 280, 15}, QStringLiteral("Szczegóły ostatniego testu:"), Qt::white, true);
    Label2 = makeLabel("Label2", {120, 113, 280, 15}, QStringLiteral("brak danych"), lightGrey, false);
    Label3 = makeLabel("Label3", {120, 132, 280, 15}, QString(), lightGrey, false);
    Label4 = makeLabel("Label4", {120, 150, 280, 15}, QString(), Qt::white, true);
    Label5 = makeLabel("Label5", {250, 307, 340, 15}, QStringLiteral("Aktualizacja w toku... Proszę czekać!"), Qt::white, true);
    Label5->hide();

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
    WorkingCopyPath = temp + QStringLiteral("e_database.dbx");

    DatabasePath = settings.programDir + QStringLiteral("baza.db");
    if (argument) {
        // An absolute path names the file itself; a relative one is taken from the
        // program's directory, as a shortcut made for the installed program expects.
        DatabasePath = QDir::isAbsolutePath(*argument) ? *argument : settings.programDir + *argument;
    }

    const QFileInfo database(DatabasePath);
    if (database.exists() && !database.isDir()) {
        WriteWorkingCopy(DatabasePath, WorkingCopyPath);
    } else if (argument) {
        dialogs.warning(this, missingNamedDatabaseMessage(settings.websiteUrl));
        endProgram();
        return false;
    } else {
        RecoverDatabase();
        endProgram();
        return false;
    }

    InstallationId = makeInstallationId();
    UserName = loginName();
    {
        const IniFile ini(WorkingCopyPath);
        DatabaseVersion = readDatabaseVersion(ini);
    }
    SoftwareVersion = kSoftwareVersion;

    SendStatusReport();

    if (!LoadConfiguration())
        return false;

    InfoBox->setText(kWelcomeText);
    return true;
}

bool TForm1::LoadConfiguration()
{
    GroupStarts.fill(0);
    DatabaseConfig config;
    {
        const IniFile ini(WorkingCopyPath);
        config = readDatabaseConfig(ini);
        // One scan of the whole copy now, while the splash is up, spares every
        // later display the scan from the top of the file to its question.
        ini.indexAll();
    }
    GroupStarts = config.groupStarts;
    QuestionCount = config.questionCount;
    Label4->setText(QStringLiteral("Pytań w bazie: ") + QString::number(QuestionCount));
    AdCount = config.adCount;
    AdIndex = 0;

    if (isDatabaseDamaged(config, DatabaseVersion)) {
        m_context.dialogs->warning(this, kDamagedDatabaseMessage);
        endProgram();
        return false;
    }
    return true;
}

void TForm1::AuthLabel1Click()
{
    // A missing browser fails silently.
    m_context.system->openUrl(m_context.settings.helpPageUrl());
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
    m_context.system->exitProcess(0);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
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

} // namespace qm
