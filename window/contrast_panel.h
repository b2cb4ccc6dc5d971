// The contrast check below the tag box: for each pair of the scheme's colours that a reader must
// tell apart, the WCAG 2.2 contrast ratio and its verdict, failing rows in dark red. The window
// places the panel and hands it every scheme it shows.
#pragma once

#include <QGroupBox>
#include <array>

#include "scheme/color_scheme.h"

namespace colvane {

class Panel;

class ContrastPanel final : public QGroupBox {
    Q_OBJECT
  public:
    explicit ContrastPanel(QWidget* parent);

    /// Rates the scheme's colours and shows every row's ratio and verdict.
    void showScheme(const ColorScheme& scheme);

  private:
    struct Row {
        Panel* ratio = nullptr;
        Panel* verdict = nullptr;
    };
    std::array<Row, 5> rows_{};
};

}  // namespace colvane
