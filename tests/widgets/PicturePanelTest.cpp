/*
 * Checks that loadJpegPicture accepts only genuine JPEG data. A 30x20 JPEG loads at its size,
 * while PNG bytes saved under a .jpg name and a missing file both give a null image.
 */
#include "widgets/PicturePanel.h"

#include "support/TestDatabase.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;

namespace {

TEST(JpegPicture, OnlyRealJpegPicturesLoad)
{
    QTemporaryDir dir;
    const QString jpeg = writeFile(dir.filePath("a.jpg"), pictureBytes({30, 20}, "JPEG"));
    const QString png = writeFile(dir.filePath("b.jpg"), pictureBytes({30, 20}, "PNG"));
    EXPECT_EQ(loadJpegPicture(jpeg).size(), QSize(30, 20));
    EXPECT_TRUE(loadJpegPicture(png).isNull());
    EXPECT_TRUE(loadJpegPicture(dir.filePath("none.jpg")).isNull());
}

}  // namespace
