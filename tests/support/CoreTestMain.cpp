// Test entry of the layers below the windows: a QCoreApplication for event loops
// and signal spies, and no QApplication, so that a rule that quietly needs a window
// fails here instead of passing by luck.
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
