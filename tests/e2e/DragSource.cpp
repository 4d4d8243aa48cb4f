// A window that drags the files named on its command line, as a file manager would: the
// end-to-end tests press the pointer on it and let go over the program's window.
#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <cstdio>

namespace {

class Source : public QLabel {
  public:
    explicit Source(QList<QUrl> urls) : QLabel("drag source"), urls_(std::move(urls)) {
        setWindowTitle("drag source");
        setAlignment(Qt::AlignCenter);
        resize(160, 120);
    }

  protected:
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!(event->buttons() & Qt::LeftButton) || dragging_)
            return;
        dragging_ = true;
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls(urls_);
        drag->setMimeData(data);
        const Qt::DropAction done = drag->exec(Qt::CopyAction);
        dragging_ = false;
        // What the target said, for the test to read: it took the drop or not.
        std::printf("%s\n", done == Qt::CopyAction ? "accepted" : "ignored");
        std::fflush(stdout);
    }

  private:
    QList<QUrl> urls_;
    bool dragging_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QList<QUrl> urls;
    for (int i = 1; i < argc; ++i)
        urls << QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i]));
    Source source(urls);
    source.move(0, 0);
    source.show();
    return app.exec();
}
