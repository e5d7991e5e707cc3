/*
 * Replays the scored answers in order through the memory model to build the LearningOutlook the
 * windows show, and turns its figures into Polish text. learningOutlook dates each answer by its
 * local day and feeds the answers one by one into a Replay, which keeps each question's memory
 * state and the per-group counts. Along the way it records a chance-of-passing point at the end of
 * each day with answers, and the plan's view of the questions as today began. Afterwards it sorts
 * the questions into mastered, learning and new, and picks today's reviews, mistakes, pass chance,
 * study picks and planned work. The text functions only read a finished outlook.
 */
#include "model/LearningOutlook.h"

#include "base/PolishText.h"
#include "model/LearningRules.h"
#include "model/MemoryModel.h"
#include "model/StudyPlan.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <set>

namespace qm {

std::vector<int> questionGroups(const GroupStartArray& starts, int questionCount)
{
    // One slot more than questionCount, so the vector is indexed by question number directly. A
    // negative count leaves only slot 0 and the loop does not run.
    std::vector<int> groups(static_cast<size_t>(std::max(questionCount, 0)) + 1, -1);
    for (int q = 1; q <= questionCount; ++q)
        groups[static_cast<size_t>(q)] = learningGroupIndex(starts, q).value_or(-1);
    return groups;
}

namespace {

// Every question's memory, replayed answer by answer, with what the prior and the
// plan need besides: the first answers in tests per group and the answer times.
class Replay {
public:
    // Keeps a reference to `groups`, so that vector must outlive the Replay. Each per-question
    // vector is sized like it, so any question number below groups.size() indexes all of them.
    explicit Replay(const std::vector<int>& groups)
        : m_groups(groups)
        , m_states(groups.size())
        , m_seconds(groups.size())
        , m_timed(groups.size())
    {
    }

    void add(const ScoredAnswer& answer, const QDate& day)
    {
        const auto q = static_cast<size_t>(answer.question);
        // Question 0 and numbers past the groups vector are dropped entirely. They change no state
        // and do not count in m_answers.
        if (q == 0 || q >= m_states.size())
            return;
        MemoryState& state = m_states[q];
        const int group = m_groups[q];
        // Only an answer to a still-new question counts that question as answered in its group.
        // Only such a first answer given in a test feeds the group's prior. An ungrouped question
        // still gets a state and counts in m_answers.
        if (state.isNew() && group >= 0) {
            ++m_answered[static_cast<size_t>(group)];
            if (answer.inTest) {
                ++m_firstInTests[static_cast<size_t>(group)];
                m_firstWrong[static_cast<size_t>(group)] += answer.right ? 0 : 1;
            }
        }
        // Runs after the first-answer check above, because review makes the state no longer new.
        state = review(state, {day, answer.right});
        if (group >= 0)
            ++m_groupAnswers[static_cast<size_t>(group)];
        ++m_answers;
        // Answers without a positive time are left out, so the average covers timed answers only.
        if (answer.seconds > 0) {
            m_seconds[q] += answer.seconds;
            ++m_timed[q];
        }
    }

    const std::vector<MemoryState>& states() const { return m_states; }
    long long answers() const { return m_answers; }
    const std::array<int, kGroupCount>& answered() const { return m_answered; }
    const std::array<long long, kGroupCount>& groupAnswers() const { return m_groupAnswers; }
    int group(size_t q) const { return m_groups[q]; }
    size_t size() const { return m_states.size(); }
    double prior(int group) const
    {
        const auto g = static_cast<size_t>(group);
        return priorRightChance(m_firstInTests[g], m_firstWrong[g]);
    }
    // The mean over timed answers only: times 6 and 10 plus one untimed answer give 8. A result of
    // 0 means there was no timing, and callers then fall back to the usual pace.
    double seconds(size_t q) const { return m_timed[q] > 0 ? m_seconds[q] / m_timed[q] : 0; }
    // The model counts whole days, so on the day of an answer the recall is 1 after
    // a wrong answer as after a right one. The chance takes each question's recall
    // from the day after its last answer at the earliest: what the candidate will
    // still know once the day's short-term memory has gone, not an echo of the
    // answer just given.
    double chance(size_t q, const QDate& day) const
    {
        const MemoryState& state = m_states[q];
        // A question never answered takes its group's prior, built from first answers in tests.
        if (state.isNew())
            return prior(m_groups[q]);
        return rightAnswerChance(recall(state, std::max(day, state.lastReview.addDays(1))));
    }

    // The chances of every question of a group on `day`, and which question each is.
    GroupChances chances(const QDate& day, std::array<std::vector<int>, kGroupCount>* questions = nullptr) const
    {
        GroupChances chances;
        // Starts at 1 because index 0 is unused. Ungrouped questions are skipped, so position i of
        // chances[g] and of (*questions)[g] always refers to the same question.
        for (size_t q = 1; q < m_states.size(); ++q) {
            if (m_groups[q] < 0)
                continue;
            const auto g = static_cast<size_t>(m_groups[q]);
            chances[g].push_back(chance(q, day));
            if (questions)
                (*questions)[g].push_back(static_cast<int>(q));
        }
        return chances;
    }

private:
    const std::vector<int>& m_groups;
    std::vector<MemoryState> m_states;
    std::vector<double> m_seconds;
    std::vector<int> m_timed;
    std::array<int, kGroupCount> m_answered {};
    std::array<long long, kGroupCount> m_groupAnswers {};
    std::array<int, kGroupCount> m_firstInTests {};
    std::array<int, kGroupCount> m_firstWrong {};
    long long m_answers = 0;
};

// A snapshot of each grouped question at the moment of the call: its number, group, memory state,
// group prior and mean seconds. It is taken once as today began and once after all the answers.
std::vector<PlanQuestion> planQuestions(const Replay& replay)
{
    std::vector<PlanQuestion> questions;
    for (size_t q = 1; q < replay.size(); ++q) {
        if (replay.group(q) < 0)
            continue;
        questions.push_back({static_cast<int>(q), replay.group(q), replay.states()[q], replay.prior(replay.group(q)),
                             replay.seconds(q)});
    }
    return questions;
}

QString percent(double chance)
{
    // Clamped to 0..1 and then rounded: 0.874 gives "87%", and 1.2 gives "100%".
    return QString::number(qRound(std::clamp(chance, 0.0, 1.0) * 100)) + QLatin1Char('%');
}

QString dateText(const QDate& day)
{
    return day.toString(QStringLiteral("dd.MM.yyyy"));
}

QString basedOn(long long answers)
{
    return QStringLiteral("(na podstawie ") + QString::number(answers) + QStringLiteral(" odpowiedzi)");
}

}  // namespace

LearningOutlook learningOutlook(const std::vector<int>& groups, const std::vector<ScoredAnswer>& answers,
                                const StudySettings& settings, const QDate& today)
{
    LearningOutlook outlook;
    outlook.today = today;
    // An invalid or past exam date falls back to today.
    outlook.chanceDay = settings.examDate.isValid() && settings.examDate >= today ? settings.examDate : today;

    // The user's date of each answer. Answers come in time order (but for a clock
    // set back, which only costs a conversion more), so the bounds of
    // the local day last found serve the answers after it until one falls outside:
    // one conversion to local time a day, not one an answer.
    qint64 dayStart = 0;
    qint64 dayEnd = 0;
    QDate dayFound;
    // The cached bounds are half-open, [dayStart, dayEnd). The invalid dayFound forces a
    // conversion on the first call. For example, answers at 9:00 and 21:00 on the same day need
    // one conversion.
    const auto localDate = [&](qint64 t) {
        if (t < dayStart || t >= dayEnd || !dayFound.isValid()) {
            dayFound = QDateTime::fromSecsSinceEpoch(t).date();
            dayStart = QDateTime(dayFound, QTime(0, 0)).toSecsSinceEpoch();
            dayEnd = QDateTime(dayFound.addDays(1), QTime(0, 0)).toSecsSinceEpoch();
        }
        return dayFound;
    };
    std::vector<QDate> days;
    days.reserve(answers.size());
    for (const ScoredAnswer& answer : answers)
        days.push_back(localDate(answer.time));
    // The chart's days: the latest kChancePoints dates with answers; each of them
    // costs a chance of passing, the days before it none.
    QDate firstPoint;
    {
        int distinct = 0;
        // Walks the dates newest first and counts distinct ones. It stops at the first date past
        // kChancePoints, which leaves firstPoint at the oldest of the latest kChancePoints dates.
        // With fewer dates, firstPoint is the earliest one; with no answers it stays invalid.
        for (auto it = days.rbegin(); it != days.rend() && distinct <= kChancePoints; ++it) {
            if (*it != firstPoint) {
                if (++distinct > kChancePoints)
                    break;
                firstPoint = *it;
            }
        }
    }

    Replay replay(groups);
    // The states as today began, for the plan: today's planned questions stay the
    // same all day, and those answered since are done.
    std::optional<std::vector<PlanQuestion>> atDawn;
    std::set<int> answeredToday;
    const auto addPoint = [&](const QDate& day) {
        // Each point is taken after that day's last answer has been replayed. Days before
        // firstPoint are skipped, and so are days when too few questions are answered for the
        // figure.
        if (day < firstPoint || !enoughForPassChance(replay.answered()))
            return;
        outlook.chanceOverTime.push_back({day, passChance(replay.chances(day)).pass, replay.answers()});
    };
    QDate lastDay;
    for (size_t i = 0; i < answers.size(); ++i) {
        const ScoredAnswer& answer = answers[i];
        const QDate day = days[i];
        // A change of date closes the previous day. Its point is recorded before the first answer
        // of the new day is replayed.
        if (lastDay.isValid() && day != lastDay)
            addPoint(lastDay);
        if (!atDawn && day >= today)
            atDawn = planQuestions(replay);
        // Questions answered today are later dropped from the plan's list for today.
        if (day >= today)
            answeredToday.insert(answer.question);
        replay.add(answer, day);
        // The max keeps lastDay from going back when an answer carries an earlier date because of
        // a clock set back.
        lastDay = std::max(lastDay, day);
    }
    if (lastDay.isValid())
        addPoint(lastDay);
    // Keeps only the newest kChancePoints points, dropping from the front so the oldest-first
    // order holds.
    if (outlook.chanceOverTime.size() > static_cast<size_t>(kChancePoints))
        outlook.chanceOverTime.erase(outlook.chanceOverTime.begin(), outlook.chanceOverTime.end() - kChancePoints);
    if (!atDawn)
        atDawn = planQuestions(replay);

    outlook.answers = replay.answers();
    outlook.answeredQuestions = replay.answered();
    outlook.groupAnswers = replay.groupAnswers();

    // A target of 90 percent becomes 0.9.
    const double target = settings.targetPercent / 100.0;
    std::vector<QuestionMemory> memories;
    for (size_t q = 1; q < replay.size(); ++q) {
        if (replay.group(q) < 0)
            continue;
        const MemoryState& state = replay.states()[q];
        memories.push_back({static_cast<int>(q), state});
        // A question that is new counts as fresh. One with stability at or above
        // kMasteredStability and today's recall at or above the target counts as mastered. Any
        // other counts as learning: stability 30 with recall 0.85 against a 0.9 target is
        // learning.
        if (state.isNew())
            ++outlook.fresh;
        else if (state.stability >= kMasteredStability && recall(state, today) >= target)
            ++outlook.mastered;
        else
            ++outlook.learning;
    }
    outlook.dueToday = dueToday(memories, today, {target, settings.newPerDay});
    for (int q : outlook.dueToday) {
        // Filters dueToday and keeps its order. A question qualifies with at least one lapse.
        if (replay.states()[static_cast<size_t>(q)].lapses > 0)
            outlook.mistakes.push_back(q);
    }

    if (enoughForPassChance(replay.answered())) {
        std::array<std::vector<int>, kGroupCount> questions;
        const GroupChances chances = replay.chances(outlook.chanceDay, &questions);
        const PassChance chance = passChance(chances);
        outlook.passChance = chance.pass;
        outlook.groups = chance.groups;
        for (const StudyPick& pick : bestToStudy(chances))
            outlook.toStudy.push_back(
                {questions[static_cast<size_t>(pick.group)][static_cast<size_t>(pick.index)], pick.group});
    }

    // The states after every answer, used only for the usual pace. The plan itself uses the states
    // in atDawn.
    const std::vector<PlanQuestion> now = planQuestions(replay);
    // Each question's own answer time, else the user's usual pace, as the plan counts it.
    const double usual = usualAnswerSeconds(now);
    const auto secondsOf = [&](int question) {
        const double own = replay.seconds(static_cast<size_t>(question));
        return own > 0 ? own : usual;
    };
    // A plan needs settings that have one and an exam date strictly after today. On the exam day
    // itself, today's work falls back to dueToday.
    if (settings.hasPlan() && settings.examDate > today) {
        outlook.hasPlan = true;
        // Built from the states as today began, so today's list stays fixed while answers come in.
        // The front day is taken as today, and questions already answered today are removed from
        // it.
        const StudyPlan plan = planToExam(*atDawn, today, settings.examDate, settings.minutesPerDay);
        outlook.chanceIfKept = plan.chanceIfKept;
        if (!plan.days.empty()) {
            for (int q : plan.days.front().questions) {
                if (!answeredToday.contains(q))
                    outlook.todayQuestions.push_back(q);
            }
        }
    } else {
        outlook.todayQuestions = outlook.dueToday;
    }
    // Adds each question's own mean time, or the usual pace when it has none. A question with 12 s
    // of its own plus one untimed at a usual 8 s make 20 s.
    for (int q : outlook.todayQuestions)
        outlook.todaySeconds += secondsOf(q);
    return outlook;
}

QString todayWorkText(const LearningOutlook& outlook)
{
    return todayText(static_cast<int>(outlook.todayQuestions.size()), outlook.todaySeconds);
}

QString passChanceLine(const LearningOutlook& outlook)
{
    QString line = QStringLiteral("Szansa zdania");
    // The exam date is named only when the chance is for a day other than today.
    if (outlook.chanceDay != outlook.today)
        line += QStringLiteral(" w dniu egzaminu (") + dateText(outlook.chanceDay) + QLatin1Char(')');
    return line + QStringLiteral(": ") + passChanceText(outlook.passChance, outlook.answers);
}

QString planChanceLine(const LearningOutlook& outlook)
{
    if (!outlook.hasPlan || !outlook.passChance)
        return {};
    return QStringLiteral("Szansa zdania w dniu egzaminu (") + dateText(outlook.chanceDay)
        + QStringLiteral("), jeśli plan zostanie wykonany: ") + passChanceText(outlook.chanceIfKept, outlook.answers);
}

QString studyLineText(const StudyQuestion& study)
{
    // kGroupNames is indexed directly, so the group must lie in 0..kGroupCount-1.
    return QStringLiteral("Pytanie %1 (").arg(study.question) + kGroupNames[static_cast<size_t>(study.group)]
        + QLatin1Char(')');
}

QString masteryText(const LearningOutlook& outlook)
{
    return QStringLiteral("Opanowane: %1, w nauce: %2, nowe: %3 ")
               .arg(outlook.mastered)
               .arg(outlook.learning)
               .arg(outlook.fresh)
        + basedOn(outlook.answers);
}

QStringList groupChanceCells(const LearningOutlook& outlook, int group)
{
    const auto g = static_cast<size_t>(group);
    // The name alone as a single cell; groupChanceText reads a size of 1 as "chance not shown".
    if (!outlook.passChance)
        return {kGroupNames[g]};
    const GroupOutlook& o = outlook.groups[g];
    // Expected errors get one decimal in the Polish locale, so 0.5 shows as "0,5".
    return {kGroupNames[g], percent(o.noErrorChance), QLocale(QLocale::Polish).toString(o.expectedErrors, 'f', 1),
            QString::number(outlook.groupAnswers[g])};
}

QString groupChanceText(const LearningOutlook& outlook, int group)
{
    const QStringList cells = groupChanceCells(outlook, group);
    if (cells.size() == 1)
        return cells[0] + QStringLiteral(": ") + kTooFewAnswers;
    return cells[0] + QStringLiteral(": bez błędu ") + cells[1] + QStringLiteral(", błędów średnio ") + cells[2]
        + QStringLiteral(" (na podstawie ") + cells[3] + QStringLiteral(" odpowiedzi)");
}

QString chanceOverTimeDescription(const std::vector<ChancePoint>& points)
{
    if (points.empty())
        return QStringLiteral("Wykres szansy zdania: ") + kTooFewAnswers + QLatin1Char('.');
    // For equal chances, std::minmax_element returns the first lowest point and the last highest.
    const auto [low, high] = std::minmax_element(points.begin(), points.end(),
                                                 [](const auto& a, const auto& b) { return a.chance < b.chance; });
    const auto point = [](const ChancePoint& p) {
        return percent(p.chance) + QStringLiteral(" (") + dateText(p.day) + QLatin1Char(')');
    };
    return QStringLiteral("Wykres szansy zdania z ")
        + countedNoun(static_cast<long long>(points.size()), QStringLiteral("dnia nauki"), QStringLiteral("dni nauki"),
                      QStringLiteral("dni nauki"))
        + QStringLiteral(": na początku ") + point(points.front()) + QStringLiteral(", ostatnio ")
        + point(points.back()) + QStringLiteral(", najwyżej ") + point(*high) + QStringLiteral(", najniżej ")
        + point(*low) + QStringLiteral(". Ostatni punkt ") + basedOn(points.back().answers) + QLatin1Char('.');
}

}  // namespace qm
