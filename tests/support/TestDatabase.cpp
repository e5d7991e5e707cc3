/*
 * Builds a test database and its pictures on disk. testDatabaseIni writes the special questions 1
 * to 11 and twenty regular ones from kFirstRegular on. correctCodeFor and wrongCodeFor give answer
 * codes that agree or disagree with sampleAnswerKey, and pictureBytes encodes a filled image in
 * memory. The TestDatabase constructor writes the database, its working copy and the picture files
 * for questions 5 and 7 to 11 into a temporary folder.
 */
#include "support/TestDatabase.h"

#include "base/WorkingCopy.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QImage>

namespace qm::test {

QString testDatabaseIni()
{
    // Questions below the first group's start belong to no group: the special
    // cases live there, so that a draw only ever takes the regular questions.
    QString ini = QStringLiteral("[config]\ndb_ver=3\nl_pytania=31\nadscount=0\n"
                                 "e_teoretyczny=12\ne_praktyczny=15\ni_instrukcja=18\n"
                                 "p_techniczne=22\nr_drogowy=25\nznaki=29\n");
    ini += QStringLiteral("[1]\nq=Bez klucza\n"
                          "[2]\nq=Klucz wielkimi literami\naa=AB\n"
                          "[3]\nq=Pusty klucz\naa=\n"
                          "[4]\nq=Klucz ze spacjami\naa=  ab  \n"
                          "[5]\nq=Zepsuta ilustracja\np=zepsuty.jpg\naa=a\n"
                          "[6]\nq=Brak pliku ilustracji\np=obrazy/brak.png\naa=a\n"
                          "[7]\nq=Ilustracja PNG\np=obrazy/znak.png\naa=a\n"
                          "[8]\nq=Ilustracja JPEG\np=obrazy/znak.jpg\naa=a\n"
                          "[9]\nq=Ilustracja GIF\np=obrazy/znak.gif\naa=a\n"
                          "[10]\nq=Ilustracja BMP\np=obrazy/znak.bmp\naa=a\n"
                          "[11]\nq=Duża ilustracja\np=obrazy/duza.png\naa=a\n");
    // n runs from 12 to 31; e.g. question 12 takes sampleAnswerKey index (12-1)%7 = 4, the key ac.
    for (int n = kFirstRegular; n < kFirstRegular + 20; ++n) {
        ini += QStringLiteral("[%1]\nq=Pytanie numer %1: która odpowiedź jest właściwa?\n"
                              "a=Odpowiedź A do pytania %1\nb=Odpowiedź B do pytania %1\n"
                              "c=Odpowiedź C do pytania %1\np=\naa=%2\n")
                   .arg(n)
                   .arg(sampleAnswerKey(n));
    }
    return ini;
}

int correctCodeFor(int question)
{
    // sampleAnswerKey cycles a, b, c, ab, ac, bc, abc: codes 1..7.
    return (question - 1) % 7 + 1;
}

int wrongCodeFor(int question)
{
    // Adding one and wrapping 7 round to 1 always gives a different code in 1 to 7; e.g. 5 becomes
    // 6 and 7 becomes 1.
    return correctCodeFor(question) % 7 + 1;
}

QByteArray pictureBytes(QSize size, const char* format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QByteArray bytes;
    // The buffer writes straight into bytes, so no file is touched.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

TestDatabase::TestDatabase()
{
    m_programDir = m_dir.filePath(QStringLiteral("program")) + QLatin1Char('/');
    m_tempDir = m_dir.filePath(QStringLiteral("tmp")) + QLatin1Char('/');
    // Creating obrazy also creates the program folder above it.
    QDir().mkpath(m_programDir + QStringLiteral("obrazy"));
    QDir().mkpath(m_tempDir);
    writeDatabase(databasePath(), testDatabaseIni());
    // The working copy is made from the database file, so it must be written after writeDatabase.
    WriteWorkingCopy(databasePath(), workingCopyPath());

    QImage small(120, 80, QImage::Format_RGB32);
    small.fill(QColor(200, 30, 30));
    small.save(m_programDir + QStringLiteral("obrazy/znak.png"));
    small.save(m_programDir + QStringLiteral("obrazy/znak.jpg"), "JPG");
    small.save(m_programDir + QStringLiteral("obrazy/znak.bmp"), "BMP");
    // At 642 pixels wide, question 11's picture is larger than the picture area.
    QImage large(642, 300, QImage::Format_RGB32);
    large.fill(QColor(30, 30, 200));
    large.save(m_programDir + QStringLiteral("obrazy/duza.png"));
    // Qt reads GIF but does not write it: a 1x1 GIF by hand.
    static const unsigned char gif[] = {'G', 'I',  'F',  '8',  '9',  'a',  1, 0, 1, 0,    0x80, 0, 0,    0, 0,
                                        0,   0xff, 0xff, 0xff, 0x21, 0xf9, 4, 1, 0, 0,    0,    0, 0x2c, 0, 0,
                                        0,   0,    1,    0,    1,    0,    0, 2, 2, 0x44, 1,    0, 0x3b};
    writeFile(m_programDir + QStringLiteral("obrazy/znak.gif"),
              QByteArray(reinterpret_cast<const char*>(gif), sizeof gif));
    // Plain text under a .jpg name for question 5, whose picture must fail to load.
    writeFile(m_programDir + QStringLiteral("zepsuty.jpg"), QByteArray("to nie jest obraz"));
}

void TestDatabase::fillPaths(StartupFacts& state) const
{
    state.DatabasePath = databasePath();
    state.WorkingCopyPath = workingCopyPath();
}

}  // namespace qm::test
