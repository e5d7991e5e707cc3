/*
 * Opens the report window over a given owner and sends one report to the maker's server as a text
 * request. The window is made at most once and kept in m_window for this object's life, so every
 * opening reuses it with whatever state its last close left. send builds the request from the
 * settings and the start-up facts, and hands the parsed answer, or nullopt, to the caller's
 * callback.
 */
#include "windows/online/ErrorReport.h"

#include "model/StartupFacts.h"
#include "network/NetworkService.h"
#include "widgets/ModalWindows.h"
#include "widgets/System.h"
#include "windows/main/AppContext.h"
#include "windows/online/TForm5.h"

namespace qm {

ErrorReport::ErrorReport(AppContext& context, const StartupFacts& facts)
    : m_context(context)
    , m_facts(facts)
{
}

ErrorReport::~ErrorReport() = default;

void ErrorReport::createWindow()
{
    // A second call keeps the window made first.
    if (m_window)
        return;
    m_window = std::make_unique<TForm5>(m_context, *this);
}

void ErrorReport::openGeneral(QWidget* owner)
{
    createWindow();
    m_context.modal->run(*m_window, owner);
    m_context.system->processEvents();
}

void ErrorReport::openForQuestion(QWidget* owner, int question)
{
    createWindow();
    m_window->presetQuestion(QString::number(question));
    m_context.modal->run(*m_window, owner);
}

void ErrorReport::send(int type, const QString& numberText, const QString& text, QObject* receiver,
                       std::function<void(const std::optional<ReportReply>&)> done)
{
    const Settings& settings = m_context.settings;
    const QString address = composeReportRequest(settings.serverUrl, type, numberText, m_facts,
                                                 reportCheckValue(m_facts.InstallationId, settings.reportKey), text);
    NetworkService& network = *m_context.network;
    network.whenDone(network.fetchText(address), receiver,
                     [websiteUrl = settings.websiteUrl, done = std::move(done)](const std::optional<QString>& answer) {
                         if (!answer)
                             done(std::nullopt);
                         else
                             done(interpretReportAnswer(*answer, websiteUrl));
                     });
}

}  // namespace qm
