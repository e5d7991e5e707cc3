/*
 * Serves the recorded tests to a Qt view as a flat table. setTests swaps in the whole list inside
 * a model reset, and data() works out every cell's text, spoken text, alignment, colour, font and
 * tooltip from one TestEntry and the database version passed with the list. An entry whose version
 * differs from that one is greyed, and the grey wins over the outcome colours. Each colour goes
 * through shown(), so the high-contrast look can adjust it.
 */
#include "windows/results/TestTableModel.h"

#include "model/ResultsRules.h"
#include "widgets/Look.h"

#include <QColor>
#include <QFont>

namespace qm {

namespace {

const QColor kPassedText(0x1E, 0x7B, 0x34);
const QColor kFailedText(0xC8, 0x2A, 0x1E);
const QColor kMutedText(0x8A, 0x93, 0x9C);
const QColor kBrokenOffText(0x8A, 0x53, 0x00);

// A cell's text colour in the look in use: in the high-contrast look, brought to
// its ratio against the darker of the rows' two colours (white and light grey).
QColor shown(const QColor& designed)
{
    return look::highContrast() ? look::withContrast(designed, QColor(0xEE, 0xEE, 0xEE), look::kHighContrastRatio)
                                : designed;
}

}  // namespace

TestTableModel::TestTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void TestTableModel::setTests(std::vector<TestEntry> newestFirst, int databaseVersion)
{
    // The reset brackets the swap so attached views drop their cached rows and selection before
    // m_tests changes; changing the vector outside them would let a view read rows that no longer
    // exist.
    beginResetModel();
    m_tests = std::move(newestFirst);
    m_databaseVersion = databaseVersion;
    endResetModel();
}

const TestEntry* TestTableModel::test(int row) const
{
    // The pointer points into m_tests and stays valid only until the next setTests replaces the
    // vector; row -1, which an invalid index gives, yields nullptr.
    return row >= 0 && row < rowCount() ? &m_tests[static_cast<size_t>(row)] : nullptr;
}

int TestTableModel::rowCount(const QModelIndex& parent) const
{
    // Only the invisible root has children, so any valid parent reports no rows and the view never
    // nests.
    return parent.isValid() ? 0 : static_cast<int>(m_tests.size());
}

int TestTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TestTableModel::data(const QModelIndex& index, int role) const
{
    // The row check rejects an index a view still holds from before a reset to a shorter list.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TestEntry& test = m_tests[static_cast<size_t>(index.row())];
    // Any difference counts, older or newer, not only an earlier version.
    const bool earlierDatabase = test.databaseVersion != m_databaseVersion;
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case Started: return testStartText(test.started);
        case Outcome: return testOutcomeText(test.outcome);
        case Errors: return testErrorsText(test.errors);
        case TimeUsed: return durationText(test.secondsUsed);
        default: return {};
        }
    case Qt::AccessibleTextRole:
        // What a screen reader says instead of a dash or "12m 5s".
        if (index.column() == Errors && !test.errors)
            return QStringLiteral("brak oceny");
        if (index.column() == TimeUsed)
            return spokenDurationText(test.secondsUsed);
        // For the other columns, screen readers hear the displayed text, because data() calls
        // itself again with DisplayRole.
        return data(index, Qt::DisplayRole);
    case Qt::TextAlignmentRole:
        // The start column is left-aligned; every other column is centred.
        return static_cast<int>(index.column() == Started ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    case Qt::ForegroundRole:
        // Grey says "another database"; a broken-off test keeps the table's colour
        // and is set in italics (the legend under the table says which is which).
        if (earlierDatabase)
            return shown(kMutedText);
        if (index.column() == Outcome) {
            switch (test.outcome) {
            case TestOutcome::Passed: return shown(kPassedText);
            case TestOutcome::Failed: return shown(kFailedText);
            case TestOutcome::BrokenOff: return shown(kBrokenOffText);
            }
        }
        // An empty variant leaves the view's own text colour.
        return {};
    case Qt::FontRole:
        // The italics apply in every column of a broken-off row, not only the Outcome column.
        if (test.outcome == TestOutcome::BrokenOff) {
            QFont italic;
            italic.setItalic(true);
            return italic;
        }
        return {};
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole: {
        QStringList notes;
        if (test.outcome == TestOutcome::BrokenOff)
            notes.append(QStringLiteral("Test przerwany przed oceną: nie wchodzi do wykresów."));
        if (earlierDatabase)
            notes.append(QStringLiteral("Test z wcześniejszej bazy pytań (wersja %1): nie wchodzi do wykresów, "
                                        "najczęściej mylonych pytań ani powtórki.")
                             .arg(test.databaseVersion));
        // An empty variant gives no tooltip at all. A broken-off test from an earlier database
        // gets both notes, joined by a space.
        if (notes.isEmpty())
            return {};
        return notes.join(QLatin1Char(' '));
    }
    default: return {};
    }
}

QVariant TestTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and every role other than display fall back to the base class's defaults.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Started: return QStringLiteral("Data i godzina");
    case Outcome: return QStringLiteral("Wynik");
    case Errors: return QStringLiteral("Błędy");
    case TimeUsed: return QStringLiteral("Czas");
    default: return {};
    }
}

}  // namespace qm
