/*
 * Replays a finished test in a frameless dialog, one position at a time, without letting any
 * answer change. The constructor builds a QuestionView with the test layout, a position map, a
 * RemarkBox and the step buttons, then shows position 1. showPosition is the one path that fills
 * the view, the heading and the remark for a 1-based position, and it ends in showMap. showMap
 * sets the map's highlight and descriptions and enables or disables the buttons from m_current.
 * The arrow keys, the map entries and both buttons all go through showPosition.
 */
#include "windows/exam/PastTestWindow.h"

#include "base/AnswerTables.h"
#include "base/QuestionDatabase.h"
#include "widgets/Controls.h"
#include "widgets/DragBackground.h"
#include "widgets/Fonts.h"
#include "widgets/ImageButton.h"
#include "widgets/QuestionView.h"
#include "widgets/RemarkBox.h"

#include <QLabel>
#include <QPushButton>

#include <utility>

namespace qm {

namespace {

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);
const QColor kGrey(96, 96, 96);

// "AC" -> the answer code that marks A and C.
int answerCodeOf(const QString& letters)
{
    // Upper-casing first makes "ac" and "AC" give the same code. The empty text gives 0.
    int code = 0;
    for (const QChar letter : letters.toUpper())
        code = ToggleAnswerCode(code, static_cast<char>(letter.toLatin1()));
    return code;
}

}  // namespace

PastTestWindow::PastTestWindow(const QString& title, std::vector<PastPosition> positions, const QuestionBank& bank,
                               QWidget* owner, const QStringList& pictureFolders)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
    , m_positions(std::move(positions))
    , m_bank(bank)
    , m_pictureFolders(pictureFolders)
{
    setObjectName(QStringLiteral("PastTest"));
    setWindowTitle(title);
    setFixedSize(795, 595);
    setFont(tahomaPx(11));
    buildControls(title);
    // With no positions, showPosition returns at once, so both buttons stay disabled and no
    // question is shown.
    showPosition(1);
}

PastTestWindow::~PastTestWindow() = default;

void PastTestWindow::buildControls(const QString& title)
{
    using namespace controls;

    Image1 = modeBackground(this, title);
    Image2 = closeButton(this);
    connect(Image2, &QAbstractButton::clicked, this, &QDialog::reject);

    m_view = new QuestionView(this, testQuestionLayout());
    // The letters show what was marked and what was right; they take no clicks.
    for (QPushButton* letter : m_view->letters)
        letter->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_view, &QuestionView::previousRequested, this, &PastTestWindow::BCofnijClick);
    connect(m_view, &QuestionView::nextRequested, this, &PastTestWindow::BDalejClick);

    m_map = buildPositionMap(this, [this](int p) { showPosition(p); });
    // Map entries are indexed from 1, and position p lives at m_positions[p - 1]. Entries past the
    // recorded count are hidden: with 3 positions, entries 4 to kTestLength disappear.
    for (int p = 1; p <= kTestLength; ++p) {
        const auto i = static_cast<size_t>(p);
        if (i > m_positions.size()) {
            m_map.P[i]->hide();
            // Hides the label's parent, so the whole cell goes, not only its text.
            m_map.Label[i]->parentWidget()->hide();
            continue;
        }
        const PastPosition& position = m_positions[i - 1];
        m_map.Label[i]->setText(AnswerCodeLabel(answerCodeOf(position.given)));
        // Right: a tick; wrong: the right answer in red; not scored (a broken-off
        // test): the right answer in grey.
        if (position.right.value_or(false)) {
            m_map.Od[i]->setText(QStringLiteral("✓"));
            setTextColour(m_map.Od[i], kGreen);
        } else {
            m_map.Od[i]->setText(position.expected.value_or(QString()).toUpper());
            // value_or(false) sends unscored positions into this branch too. Red or grey then
            // depends only on whether right holds a value.
            setTextColour(m_map.Od[i], position.right ? kRed : kGrey);
        }
    }

    ExpBox = new RemarkBox(this, {342, 228, 442, 65});

    Heading = label(this, QStringLiteral("Heading"), {10, 302, 284, 20}, QString(), tahomaPx(11, true), kCaptionText);
    BCofnij = button(this, QStringLiteral("BCofnij"), {300, 299, 92, 27}, QStringLiteral("<< Cofnij"), tahomaPx(11));
    connect(BCofnij, &QAbstractButton::clicked, this, &PastTestWindow::BCofnijClick);
    BDalej = button(this, QStringLiteral("BDalej"), {398, 299, 92, 27}, QStringLiteral("Dalej >>"), tahomaPx(11));
    connect(BDalej, &QAbstractButton::clicked, this, &PastTestWindow::BDalejClick);
    nameStepButtons(BCofnij, BDalej);
    // Enabled by the first position shown; a record without positions has none.
    BCofnij->setEnabled(false);
    BDalej->setEnabled(false);
    // Keys::Button lets the arrows and Page Up/Down step through positions while these controls
    // have focus, instead of moving focus. Typed characters are not taken.
    for (QWidget* focusable : std::initializer_list<QWidget*> {Image2, BCofnij, BDalej})
        m_view->takeKeysOf(focusable, QuestionView::Keys::Button);
}

void PastTestWindow::showPosition(int p)
{
    // This guard makes Cofnij on position 1 and Dalej on the last position do nothing.
    if (p < 1 || static_cast<size_t>(p) > m_positions.size())
        return;
    m_current = p;
    const PastPosition& position = m_positions[static_cast<size_t>(p) - 1];
    Heading->setText(pastPositionHeading(position));
    // A question gone from the bank is shown as a record carrying only kPastQuestionGone. Its
    // empty picture name brings up the no-picture caption, while the given and right letters are
    // still shown.
    if (position.currentNumber) {
        m_view->showQuestion(position.question, m_pictureFolders);
    } else {
        QuestionRecord gone;
        gone.q = kPastQuestionGone;
        m_view->showQuestion(gone, m_pictureFolders);
    }
    m_view->showMarked(answerCodeOf(position.given));
    m_view->showRightAnswers(position.expected.value_or(QString()));
    ExpBox->showRemark(position.remark);
    showMap();
}

void PastTestWindow::showMap()
{
    // The map has kTestLength entries, so the loop stops at whichever count is smaller. Positions
    // past the map can still be reached with Dalej.
    for (size_t i = 1; i <= m_positions.size() && i <= static_cast<size_t>(kTestLength); ++i) {
        const bool current = static_cast<int>(i) == m_current;
        showCurrent(m_map.P[i], current);
        const QString description = pastPositionDescription(m_positions[i - 1]);
        m_map.P[i]->setAccessibleDescription(current ? description + QStringLiteral(", bieżące") : description);
        m_map.P[i]->setToolTip(description);
    }
    BCofnij->setEnabled(m_current > 1);
    // With 3 positions and m_current 3, Dalej is disabled.
    BDalej->setEnabled(static_cast<size_t>(m_current) < m_positions.size());
}

void PastTestWindow::BCofnijClick()
{
    showPosition(m_current - 1);
}

void PastTestWindow::BDalejClick()
{
    showPosition(m_current + 1);
}

}  // namespace qm
