#include "widgets/System.h"

#include "widgets/PrintedQuestions.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <cstdio>
#include <cstdlib>

namespace qm {

void RealSystem::sleepMs(int milliseconds)
{
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

void RealSystem::exitProcess(int code)
{
    // Closing the main window ends the program without any clean-up; the working
    // copy and the downloads stay where they are.
    std::fflush(nullptr);
    std::_Exit(code);
}

bool RealSystem::openUrl(const QString& address)
{
    // QDesktopServices hands the address to the desktop's URL handler directly;
    // no shell is involved, so nothing in the address can become a command.
    return QDesktopServices::openUrl(QUrl(address));
}

void RealSystem::processEvents()
{
    QCoreApplication::processEvents();
}

QString System::askSaveFile(QWidget*, const QString&, const QString&, const QString&)
{
    return QString();
}

PrintOutcome System::print(QWidget*, const PrintedDocument&)
{
    return PrintOutcome::Cancelled;
}

PrintOutcome RealSystem::print(QWidget* parent, const PrintedDocument& document)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(document.title);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(document.title);
    if (dialog.exec() != QDialog::Accepted)
        return PrintOutcome::Cancelled;
    printDocument(document, printer);
    return printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted
        ? PrintOutcome::Failed
        : PrintOutcome::Printed;
}

QString RealSystem::askSaveFile(QWidget* parent, const QString& title, const QString& suggestedName,
                                const QString& filter)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileDialog::getSaveFileName(parent, title, QDir(folder).filePath(suggestedName), filter);
}

}  // namespace qm
