// The settings of the contrast fix in a small dialog that stays open: how far colours may move,
// the level to meet and which colours stay as they are. Every choice takes effect at once and
// lasts for the run; the window reads them when the fix runs and shows the locks by the groups.
#pragma once

#include <QDialog>
#include <array>

#include "scheme/color_scheme.h"
#include "scheme/contrast_fix.h"

class QAbstractButton;

namespace colvane {

class FixSettingsDialog final : public QDialog {
    Q_OBJECT
  public:
    explicit FixSettingsDialog(QWidget* parent);

    /// The method, the level and the locks chosen; the background is locked and never moved.
    [[nodiscard]] ContrastFixOptions options() const;

  signals:
    /// A colour was locked or let go.
    void locksChanged();
    /// The level to meet was changed.
    void levelChanged();

  private:
    QAbstractButton* keepHue_ = nullptr;
    QAbstractButton* aaa_ = nullptr;
    std::array<QAbstractButton*, kRoleCount> locks_{};  // none for Back
};

}  // namespace colvane
