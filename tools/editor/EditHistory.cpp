#include "tools/editor/EditHistory.h"

#include <utility>

namespace qm::editor {

EditHistory::EditHistory(Database database)
    : m_database(std::move(database))
{
}

void EditHistory::push(Place place, int field)
{
    m_undo.push_back({m_database, place, field, !m_modified});
    m_redo.clear();
    m_modified = true;
}

bool EditHistory::setField(Place place, Field field, const QString& value)
{
    QString& target = m_database.at(place).field(field);
    if (target == value)
        return false;
    const bool sameRun = m_typingOpen && !m_undo.empty() && m_undo.back().field == int(field)
        && m_undo.back().place == place && m_modified;
    if (!sameRun)
        push(place, int(field));
    m_database.at(place).field(field) = value;
    m_typingOpen = field != Field::Key && field != Field::Picture;
    return true;
}

void EditHistory::insertQuestion(Place place, const Question& question)
{
    push(place, -1);
    m_typingOpen = false;
    auto& group = m_database.groups[size_t(place.group)];
    group.insert(group.begin() + place.index, question);
}

void EditHistory::moveQuestion(Place from, Place to)
{
    if (from == to)
        return;
    push(to, -1);
    m_typingOpen = false;
    auto& source = m_database.groups[size_t(from.group)];
    Question moved = std::move(source[size_t(from.index)]);
    source.erase(source.begin() + from.index);
    auto& target = m_database.groups[size_t(to.group)];
    target.insert(target.begin() + std::min<qsizetype>(to.index, qsizetype(target.size())), std::move(moved));
}

void EditHistory::removeQuestion(Place place)
{
    push(place, -1);
    m_typingOpen = false;
    auto& group = m_database.groups[size_t(place.group)];
    group.erase(group.begin() + place.index);
}

void EditHistory::replace(const Database& database)
{
    push({}, -1);
    m_typingOpen = false;
    m_database = database;
}

Place EditHistory::undo()
{
    return travel(m_undo, m_redo);
}

Place EditHistory::redo()
{
    return travel(m_redo, m_undo);
}

// Undo and redo are the same move in opposite directions: the step's snapshot and
// the database trade places, and the step remembers whether the side it leaves was
// saved, so undoing back to the saved state clears the modified mark again.
Place EditHistory::travel(std::vector<Step>& from, std::vector<Step>& to)
{
    if (from.empty())
        return {};
    Step step = std::move(from.back());
    from.pop_back();
    const bool savedThere = step.savedBefore;
    std::swap(step.before, m_database);
    step.savedBefore = !m_modified;
    to.push_back(std::move(step));
    m_modified = !savedThere;
    m_typingOpen = false;
    return to.back().place;
}

void EditHistory::markSaved()
{
    m_modified = false;
    m_typingOpen = false;
    // Steps remember whether the state before them was the saved one; after a save
    // no state but the current one is.
    for (Step& step : m_undo)
        step.savedBefore = false;
    for (Step& step : m_redo)
        step.savedBefore = false;
}

}  // namespace qm::editor
