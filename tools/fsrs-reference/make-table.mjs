// Writes the memory model's reference table (JSON on standard output) with ts-fsrs,
// an implementation of the same published model written by other people: the C++
// model must agree with it to 1e-4 on every value (tests/model/MemoryModelTest.cpp).
//
//   npm ci && npm run table
//
// The program grades an answer Again (wrong) or Good (right) and nothing else, and
// counts elapsed time in whole calendar days, as ts-fsrs does (the UTC dates of the
// two moments; the C++ side counts the dates of the times it is given, so the test
// gives it UTC times).
import { fsrs, createEmptyCard, Rating, State } from 'ts-fsrs';

// Short-term on: a second answer on the same day goes through the same-day
// stability formula (w17-w19), as it does in the program, where a candidate often
// answers a question twice in a day (a test, then the review of its mistakes).
// No learning steps: they only move the due time of a card, never its stability or
// difficulty, and the program has no minute steps (a question comes back when its
// predicted recall falls under the target). No fuzz: it only scatters due dates.
// Default FSRS-6 weights (the 21 of the package's version, printed in the table).
const scheduler = fsrs({
  enable_fuzz: false,
  enable_short_term: true,
  learning_steps: [],
  relearning_steps: [],
});

const DAY = 24 * 60 * 60 * 1000;
const start = Date.UTC(2024, 2, 1, 9, 0);

// A step: days after the previous answer's date, the time of day (UTC), the grade.
const G = 'G';
const A = 'A';
function step(days, time, grade) {
  return { days, time, grade };
}
function daily(grades, days = 1, time = '09:00') {
  return grades.map((g, i) => step(i === 0 ? 0 : days, time, g));
}

// A small deterministic generator, so the table is the same at every run.
function lcg(seed) {
  let s = seed >>> 0;
  return () => {
    s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
    return s / 4294967296;
  };
}
function randomSequence(seed, length, rightRate, maxGap) {
  const next = lcg(seed);
  const steps = [];
  for (let i = 0; i < length; ++i) {
    const gap = i === 0 ? 0 : next() < 0.25 ? 0 : Math.floor(next() * maxGap);
    const hour = String(7 + Math.floor(next() * 15)).padStart(2, '0');
    const minute = String(Math.floor(next() * 60)).padStart(2, '0');
    steps.push(step(gap, `${hour}:${minute}`, next() < rightRate ? G : A));
  }
  return steps;
}

const sequences = [
  ['one right answer', [step(0, '09:00', G)]],
  ['one wrong answer', [step(0, '09:00', A)]],
  ['right, right the next day', daily([G, G])],
  ['right answers at growing gaps', [step(0, '09:00', G), step(1, '10:00', G), step(3, '08:00', G), step(7, '20:00', G), step(20, '09:30', G)]],
  ['wrong every day for a week', daily([A, A, A, A, A, A, A])],
  ['twelve wrong answers in one day', daily(Array(12).fill(A), 0)],
  ['three right answers in one day', [step(0, '09:00', G), step(0, '09:05', G), step(0, '21:00', G)]],
  ['wrong three times in a day, right the next', [step(0, '09:00', A), step(0, '09:10', A), step(0, '09:20', A), step(1, '09:00', G)]],
  ['right, a year off, right', [step(0, '09:00', G), step(365, '09:00', G)]],
  ['right, 400 days off, wrong', [step(0, '09:00', G), step(400, '12:00', A)]],
  ['wrong, a thousand days off, right', [step(0, '09:00', A), step(1000, '09:00', G)]],
  ['alternating at a few days', [step(0, '09:00', G), step(2, '09:00', A), step(3, '09:00', G), step(2, '09:00', A), step(5, '09:00', G), step(8, '09:00', G)]],
  // 23:30 and 00:30 are an hour apart but on two dates: one elapsed day.
  ['across midnight', [step(0, '23:30', G), step(1, '00:30', G), step(0, '23:59', A), step(1, '00:01', G)]],
  ['a test then its review the same day', [step(0, '10:00', A), step(0, '10:40', G), step(1, '10:00', G), step(4, '18:00', G)]],
  ['right every week for half a year', daily(Array(26).fill(G), 7)],
  ['right every month for three years', daily(Array(36).fill(G), 30)],
  ['a lapse after a long run', [...daily(Array(8).fill(G), 10), step(60, '09:00', A), step(0, '09:15', G), step(1, '09:00', G), step(3, '09:00', G)]],
  ['wrong twenty times across a month', [...daily(Array(10).fill(A), 1), ...daily(Array(10).fill(A), 2).map((s) => ({ ...s, days: 2 }))]],
  ['a crammer: five a day for three days', [...daily(Array(5).fill(G), 0), step(1, '09:00', G), ...daily(Array(4).fill(G), 0), step(1, '09:00', A), ...daily(Array(4).fill(G), 0)]],
  ['random, mostly right, gaps up to 30 days', randomSequence(1, 30, 0.85, 30)],
  ['random, half right, gaps up to 10 days', randomSequence(2, 30, 0.5, 10)],
  ['random, mostly wrong, gaps up to 5 days', randomSequence(3, 25, 0.2, 5)],
  ['random, gaps up to 200 days', randomSequence(4, 20, 0.7, 200)],
  ['random, long and mixed', randomSequence(5, 60, 0.75, 20)],
];

function at(date, time) {
  const [hours, minutes] = time.split(':').map(Number);
  const day = new Date(date);
  return new Date(Date.UTC(day.getUTCFullYear(), day.getUTCMonth(), day.getUTCDate(), hours, minutes));
}

const table = { generator: 'ts-fsrs', version: '5.4.2', weights: scheduler.parameters.w, sequences: [] };
for (const [name, steps] of sequences) {
  let card = createEmptyCard(new Date(start));
  let date = start;
  const reviews = [];
  for (const s of steps) {
    date = at(date + s.days * DAY, s.time).getTime();
    const when = new Date(date);
    const first = card.state === State.New;
    const stabilityBefore = card.stability;
    const result = scheduler.next(card, when, s.grade === G ? Rating.Good : Rating.Again);
    // The recall the model gave the question at the moment of this answer, from
    // the days the scheduler counted: the prediction the answer is judged against.
    const recall = first ? null : scheduler.forgetting_curve(result.log.elapsed_days, stabilityBefore);
    card = result.card;
    reviews.push({
      time: when.toISOString(),
      right: s.grade === G,
      elapsedDays: result.log.elapsed_days,
      recallBefore: recall,
      stability: card.stability,
      difficulty: card.difficulty,
    });
  }
  // Recall later on, at the same time of day as the last answer: there the whole
  // 24-hour periods get_retrievability counts equal the calendar days.
  const recalls = [0, 1, 2, 7, 30, 365].map((days) => {
    const when = new Date(date + days * DAY);
    const counted = Math.floor((when - card.last_review) / DAY);
    if (counted !== days) throw new Error(`day count ${counted} != ${days}`);
    return { time: when.toISOString(), days, recall: scheduler.get_retrievability(card, when, false) };
  });
  table.sequences.push({ name, reviews, recalls });
}
process.stdout.write(JSON.stringify(table, null, 1) + '\n');
