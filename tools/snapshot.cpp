// Renders the program's pictures without a desktop (run it with
// QT_QPA_PLATFORM=offscreen):
//   gaugefit_snapshot icons FOLDER      writes gaugefit-16.png, -32 and -48
//   gaugefit_snapshot dialog FILE.png   opens the main dialog as a user would
//                                       (settings and simulator from the usual
//                                       places), waits until the aircraft lists
//                                       are filled, and saves a picture of it
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/setup_dlg.h"
#include "app/setup_resources.h"

namespace {

int WriteIcons(const std::string& folder) {
  const std::vector<std::string> images = DrawMainIconImages();
  const int sizes[] = {16, 32, 48};
  for (std::size_t i = 0; i < images.size() && i < 3; ++i) {
    const std::string path = folder + "/gaugefit-" + std::to_string(sizes[i]) + ".png";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(images[i].data(), static_cast<std::streamsize>(images[i].size()));
    if (!out.good()) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}

// Opens the dialog and saves its picture once the scan has filled the lists.
class DialogSnapshot : public CSetupDlg {
 public:
  explicit DialogSnapshot(std::string file) : m_file(std::move(file)) {}
  int result = 1;

 protected:
  BOOL OnInitDialog() override {
    CSetupDlg::OnInitDialog();
    m_clock.start();
    auto* timer = new QTimer(GetSafeHwnd());
    QObject::connect(timer, &QTimer::timeout, [this] { Poll(); });
    timer->start(100);
    return TRUE;
  }

 private:
  void Poll() {
    char status[128];
    GetStatusEdit()->GetWindowText(status, sizeof status);
    const bool filled = status[0] == '\0' && GetVariationCombo()->IsWindowEnabled();
    if (!filled && m_clock.elapsed() < 20000) return;
    if (!filled) std::fprintf(stderr, "the aircraft lists were not filled within 20 s\n");
    if (GetSafeHwnd()->grab().save(QString::fromStdString(m_file), "PNG")) {
      result = filled ? 0 : 1;
    } else {
      std::fprintf(stderr, "cannot write %s\n", m_file.c_str());
    }
    EndDialog(IDCANCEL);
  }

  std::string m_file;
  QElapsedTimer m_clock;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "icons") != 0 && std::strcmp(argv[1], "dialog") != 0)) {
    std::fprintf(stderr, "usage: %s icons FOLDER | dialog FILE.png\n", argv[0]);
    return 2;
  }
  QApplication app(argc, argv);
  if (std::strcmp(argv[1], "icons") == 0) return WriteIcons(argv[2]);
  DialogSnapshot dialog(argv[2]);
  dialog.DoModal();
  return dialog.result;
}
