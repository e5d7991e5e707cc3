#pragma once

#include "tools/editor/EditorDocument.h"

#include <vector>

namespace qm::editor {

// The database being edited with undo and redo for every edit. An edit keeps the
// whole database as it was before: the texts are shared between the copies, so a
// step costs a few pointers per question, and undoing can never put back less than
// the edit changed.
//
// Typing into one field of one question is one step, not one per character: the
// edits of a field follow each other into the same step until another field, another
// question or another kind of edit comes between.
class EditHistory {
public:
    explicit EditHistory(Database database = {});

    const Database& database() const { return m_database; }

    // Sets one field; returns false when the value is already there (no step).
    bool setField(Place place, Field field, const QString& value);
    // A new empty question at `place` (index == size of the group: at its end).
    void insertQuestion(Place place, const Question& question = {});
    // Moves a question within or across groups; `to` is its place after the move.
    void moveQuestion(Place from, Place to);
    void removeQuestion(Place place);
    // Any change made at once, as one step (an import).
    void replace(const Database& database);

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    // Return the place the step concerned, for the window to show it again.
    Place undo();
    Place redo();

    // Whether the database differs from what was last saved or opened.
    bool modified() const { return m_modified; }
    void markSaved();

private:
    struct Step {
        Database before;
        Place place;
        int field = -1;  // the field a run of typing went into; -1 for other edits
        bool savedBefore = false;
    };
    void push(Place place, int field);
    Place travel(std::vector<Step>& from, std::vector<Step>& to);

    Database m_database;
    std::vector<Step> m_undo;
    std::vector<Step> m_redo;
    bool m_modified = false;
    bool m_typingOpen = false;  // the last step can take more typing
};

}  // namespace qm::editor
