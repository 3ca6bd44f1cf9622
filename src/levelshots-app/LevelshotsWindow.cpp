/*
 * Shows a levelshots run in a window. start() runs RunLevelshots on a QThread, and both the
 * progress callbacks and the final result are posted back to the window's thread with queued
 * invokeMethod calls, so the widgets are touched only there. showProgress moves the bar; showRun
 * fills in the report, enables the close button and emits finished, after which status() holds the
 * exit status.
 */
#include "levelshots-app/LevelshotsWindow.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include "app/AppIcon.h"

namespace zorvek {

namespace {

// The bar's steps per game.
constexpr int kStepsPerGame = 1000;

} // namespace

LevelshotsWindow::LevelshotsWindow(LevelshotsOptions options, LevelshotsPlaces places, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_places(std::move(places)),
      m_label(new QLabel(QStringLiteral("Hledám nainstalované hry…"), this)),
      m_progress(new QProgressBar(this)), m_lines(new QPlainTextEdit(this)),
      m_close(new QPushButton(QStringLiteral("Zavřít"), this))
{
    setWindowTitle(QStringLiteral("Obrázky map z nainstalovaných her"));
    setWindowIcon(AppIcon());
    // A range of 0..0 makes the bar a busy indicator.
    m_progress->setRange(0, 0); // busy until the first game's count is known
    m_lines->setReadOnly(true);
    m_lines->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_lines->hide();
    // Only showRun enables the button.
    m_close->setEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_progress);
    layout->addWidget(m_lines, 1);
    layout->addWidget(m_close, 0, Qt::AlignRight);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    resize(560, 320);
}

LevelshotsWindow::~LevelshotsWindow()
{
    // Waits for the worker to end before deleting it, because its lambdas use this window's
    // members.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void LevelshotsWindow::start()
{
    // The worker reads m_options and m_places, which the shown code never changes after
    // construction.
    m_thread = QThread::create([this] {
        const LevelshotsRun run =
            RunLevelshots(m_options, m_places, [this](int game, int count, int done, int total) {
                QMetaObject::invokeMethod(
                    this, [this, game, count, done, total] { showProgress(game, count, done, total); },
                    Qt::QueuedConnection);
            });
        // run is copied into the queued call, so it outlives the worker's local variable.
        QMetaObject::invokeMethod(
            this, [this, run] { showRun(run); }, Qt::QueuedConnection);
    });
    m_thread->start();
}

void LevelshotsWindow::showProgress(int game, int count, int done, int total)
{
    if (count <= 0)
        return;
    m_label->setText(QStringLiteral("Čtu archivy her…"));
    // kStepsPerGame steps per game: three games give a range of 0..3000.
    m_progress->setRange(0, count * kStepsPerGame);
    // The share of the current game in thousandths, multiplied in 64 bits: 40 of 200 in game 1
    // gives inGame 200, and the bar value 1200.
    const int inGame = total > 0 ? static_cast<int>(static_cast<qint64>(done) * kStepsPerGame / total) : 0;
    m_progress->setValue(game * kStepsPerGame + inGame);
}

void LevelshotsWindow::showRun(const LevelshotsRun& run)
{
    m_status = run.status;
    // A maximum of 0 means showProgress never set a range; 0..1 lets the next line fill the bar.
    if (m_progress->maximum() == 0) // still busy: no game was read
        m_progress->setRange(0, 1);
    m_progress->setValue(m_progress->maximum());
    m_label->setText(run.status == 0 ? QStringLiteral("Hotovo.")
                                     : QStringLiteral("Obrázky map nebyly vytvořeny."));
    QString text;
    for (const std::string& line : ReportLines(run))
        text += QString::fromStdString(line) + QLatin1Char('\n');
    m_lines->setPlainText(text);
    m_lines->show();
    m_close->setEnabled(true);
    m_close->setFocus();
    // Emitted last, after m_status is stored, so receivers can read status().
    emit finished();
}

} // namespace zorvek
