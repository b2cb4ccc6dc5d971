// A window on the offscreen platform with a scripted desktop, and helpers to find its controls.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "tests/fake_desktop.h"
#include "window/main_window.h"
#include "window/widgets.h"

namespace colvane::testing {

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override { form = std::make_unique<TForm1>(desktop); }

    template <class T = QWidget>
    T* Find(const char* name) const {
        T* found = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit* Box(const char* name) const { return Find<QLineEdit>(name); }
    Slider* Bar(const char* name) const { return Find<Slider>(name); }
    QAction* Item(const char* name) const { return Find<QAction>(name); }
    /// A choice of the fix's settings, in the dialog that 自動調整の設定 opens.
    QAbstractButton* FixSetting(const char* name) const {
        Item("KFixSettings")->trigger();
        return Find<QAbstractButton>(name);
    }
    std::int32_t Component(ColorRole role, std::size_t channel) const {
        return form->scheme().Component(role, channel);
    }
    std::array<std::int32_t, 3> Colour(ColorRole role) const {
        return {Component(role, 0), Component(role, 1), Component(role, 2)};
    }
    QString TagText() const;

    FakeDesktop desktop;
    std::unique_ptr<TForm1> form;
};

inline const char* const kPrefixes[] = {"bg", "tx", "li", "vl", "al"};
inline const char* const kBoxSuffixes[] = {"Rf", "Gf", "Bf"};
inline const char* const kSliderSuffixes[] = {"Rs", "Gs", "Bs"};

inline std::string ControlName(ColorRole role, const char* suffix) {
    return std::string(kPrefixes[RoleIndex(role)]) + suffix;
}

}  // namespace colvane::testing
