// webkit-page PAGE.html [SCRIPT]: opens a page in Qt WebKit with plug-ins on, runs the script in
// it once it has loaded, and prints what it logs until it logs "done".

#include <QApplication>
#include <QTimer>
#include <QWebFrame>
#include <QWebView>
#include <cstdio>

namespace {

constexpr int kTimeLimitMs = 120'000;

class LoggingPage : public QWebPage {
  void javaScriptConsoleMessage(const QString& message, int, const QString&) override {
    if (message == "done") return QApplication::exit(0);
    std::puts(message.toUtf8().constData());
  }
};

}  // namespace

int main(int argc, char** argv) {
  const QApplication application(argc, argv);
  const QStringList arguments = QApplication::arguments();
  LoggingPage page;
  page.settings()->setAttribute(QWebSettings::PluginsEnabled, true);
  QObject::connect(&page, &QWebPage::loadFinished,
                   [&] { page.mainFrame()->evaluateJavaScript(arguments.value(2)); });
  QWebView view;
  view.setPage(&page);
  view.load(QUrl::fromLocalFile(arguments.value(1)));
  view.show();
  // The analyzer loses the slot object, which the timer owns and deletes when it has fired.
  QTimer::singleShot(kTimeLimitMs, [] { QApplication::exit(1); });  // NOLINT(*NewDeleteLeaks)
  return QApplication::exec();
}
