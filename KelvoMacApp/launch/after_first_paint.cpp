#include "KelvoMacApp/launch/after_first_paint.h"

#include <QEvent>
#include <QTimer>

#include <utility>

namespace kelvo::app {

namespace {
// Lives on the window until its first paint, then ends itself.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget& window, std::function<void()> then) : QObject(&window), then_(std::move(then)) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !fired_) {
            fired_ = true;
            watched->removeEventFilter(this);
            // The paint has only begun: the children and the flush follow.
            QTimer::singleShot(0, this, [this] {
                auto then = std::move(then_);
                deleteLater();
                then();
            });
        }
        return false;
    }

private:
    std::function<void()> then_;
    bool fired_ = false;
};
}  // namespace

void afterFirstPaint(QWidget& window, std::function<void()> then) { new FirstPaintWatch(window, std::move(then)); }

}  // namespace kelvo::app
