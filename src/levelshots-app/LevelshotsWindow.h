#pragma once

#include <QWidget>

#include "levelshots-app/LevelshotsRun.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace zorvek {

// The import in a small window: a progress bar while it reads, then a line per game and a
// close button. The import runs on a thread of its own, so the window stays live.
class LevelshotsWindow : public QWidget
{
    Q_OBJECT

public:
    LevelshotsWindow(LevelshotsOptions options, LevelshotsPlaces places, QWidget* parent = nullptr);
    ~LevelshotsWindow() override;

    // Starts the import; finished() follows when it is done.
    void start();

    // The exit status of the run, once finished.
    int status() const { return m_status; }

signals:
    void finished();

private:
    void showProgress(int game, int count, int done, int total);
    void showRun(const LevelshotsRun& run);

    LevelshotsOptions m_options;
    LevelshotsPlaces m_places;
    QLabel* m_label;
    QProgressBar* m_progress;
    QPlainTextEdit* m_lines;
    QPushButton* m_close;
    QThread* m_thread = nullptr;
    int m_status = 0;
};

} // namespace zorvek
