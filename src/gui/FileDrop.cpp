// Lets a path field take a file dropped from a file manager.
#include "gui/FileDrop.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#include "platform/QtFileNames.h"

namespace vorn::platform {

// The first dropped address when it names something on this machine.
QString LocalPathOf(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return {};
    // The address carries the name's bytes percent-encoded; toLocalFile would turn bytes
    // that are not UTF-8 into U+FFFD and name another file.
    const QUrl& url = urls.first();
    if (!url.host().isEmpty())
        return url.toLocalFile();
    const QByteArray bytes =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return FromPath(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

namespace {

class FileDropFilter : public QObject {
  public:
    explicit FileDropFilter(QLineEdit* field) : QObject(field), field_(field) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != field_)
            return false;
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* drag = static_cast<QDragMoveEvent*>(event);
                if (LocalPathOf(drag->mimeData()).isEmpty())
                    return false;
                drag->acceptProposedAction();
                return true;
            }
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(event);
                const QString path = LocalPathOf(drop->mimeData());
                if (path.isEmpty())
                    return false;
                field_->setText(path);
                field_->setFocus(Qt::OtherFocusReason);
                drop->acceptProposedAction();
                return true;
            }
            default:
                return false;
        }
    }

  private:
    QLineEdit* field_;
};

}  // namespace

void AcceptFileDrops(QLineEdit* field) {
    field->setAcceptDrops(true);
    field->installEventFilter(new FileDropFilter(field));
}

}  // namespace vorn::platform
