#pragma once

#include "model/PastTest.h"
#include "windows/exam/PositionMap.h"

#include <QDialog>
#include <QStringList>

#include <vector>

class QLabel;
class QPushButton;

namespace qm {

class DragBackground;
class ImageButton;
class QuestionBank;
class QuestionView;
class RemarkBox;

// A recorded test, read-only: one position at a time with the 20-position map
// (the answer given, the right answer, right / wrong / not scored), the question
// and its answers as the database in use has them (or a note when it no longer
// has the question), the answers given and the right ones marked, and the remark.
// Nothing in it can be changed.
class PastTestWindow : public QDialog {
    Q_OBJECT
public:
    // `title`, e.g. "Test z 12.12.2026, 14:05 — 2 błędy", goes in the header band.
    // The pictures are looked up in `pictureFolders` (see pictureFolders()); without
    // them the picture panel says there is no picture.
    PastTestWindow(const QString& title, std::vector<PastPosition> positions, const QuestionBank& bank, QWidget* owner,
                   const QStringList& pictureFolders = {});
    ~PastTestWindow() override;

    // Shows position p (1..number of positions) and makes it current.
    void showPosition(int p);
    int currentPosition() const { return m_current; }

    void BCofnijClick();
    void BDalejClick();

private:
    void buildControls(const QString& title);
    void showMap();

    DragBackground* Image1 = nullptr;  // background with the title, drags the window
    ImageButton* Image2 = nullptr;  // "ZAMKNIJ"
    PositionMap m_map;
    QLabel* Heading = nullptr;  // "Pytanie 3 (nr 117)"
    QPushButton* BCofnij = nullptr;
    QPushButton* BDalej = nullptr;
    RemarkBox* ExpBox = nullptr;
    QuestionView* m_view = nullptr;

    std::vector<PastPosition> m_positions;
    const QuestionBank& m_bank;
    QStringList m_pictureFolders;
    int m_current = 0;
};

}  // namespace qm
