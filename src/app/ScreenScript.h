#pragma once

#include <QObject>
#include <QStringList>

class QQuickWindow;

namespace tw {

class AppRoot;

// Runs a few steps against the live window, for screenshots without a
// person at the display (--script "STEP; STEP; ..."):
//   wait MS              let the event loop run
//   tap LAT LON          a tap on the forecast map at that point
//   region LAT LON SPAN  show that region of the forecast map
//   pinch FACTOR STEPS   zoom the forecast map by FACTOR in STEPS frames
//   drag DX DY STEPS     drag the forecast map DX, DY points in STEPS frames
//   alert N              press button N of the alert on top
//   tab N                show tab N
//   page N               show page N of the page row of the tab in front
//   pick NUMBER          pick that Great Lakes station (its pin's arrow)
//   flip                 flip the Great Lakes map and list
//   zone                 press the point/zone button
//   click NAME [I]       click the visible item of that objectName (the I-th)
//   size WxH             resize the window
//   shot FILE            save the window as a PNG
//   mark TEXT            write "tidewren: mark TEXT" to the log
//   quit                 end the program
class ScreenScript : public QObject {
    Q_OBJECT
public:
    ScreenScript(AppRoot& root, QQuickWindow* window, const QString& script, QObject* parent = nullptr);
    void start();

private:
    void next();
    void click(const QString& name, int index);

    AppRoot& m_root;
    QQuickWindow* m_window;
    QStringList m_steps;
};

} // namespace tw
