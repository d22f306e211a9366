#include "modal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

namespace quimbel::test {

QDialog* runInModal(const std::function<void()>& open, const std::function<void(QDialog*)>& steps)
{
    QPointer<QDialog> seen;
    QElapsedTimer waited;
    waited.start();
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            poll.stop();
            seen = dialog;
            steps(dialog);
            if (dialog->isVisible())
                dialog->close();
        } else if (waited.elapsed() > 5000) {
            poll.stop();
        }
    });
    poll.start();
    open();
    poll.stop();
    return seen.data();
}

} // namespace quimbel::test
