#pragma once

#include "model/History.h"

#include <QAbstractTableModel>

#include <vector>

namespace qm {

// The recorded tests as the results window's table shows them, newest first: the
// start, the outcome, the errors and the time used. A model over the loaded list,
// so the view asks only for the rows on screen: 10,000 tests open as fast as ten.
// Tests of an earlier database version are greyed and tests broken off before their
// evaluation set in italics, and each says so in its tooltip.
class TestTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Started,
        Outcome,
        Errors,
        TimeUsed,
        ColumnCount
    };

    explicit TestTableModel(QObject* parent = nullptr);

    void setTests(std::vector<TestEntry> newestFirst, int databaseVersion);
    // The test on a row; nothing for a row the table does not have.
    const TestEntry* test(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<TestEntry> m_tests;
    int m_databaseVersion = 0;
};

}  // namespace qm
