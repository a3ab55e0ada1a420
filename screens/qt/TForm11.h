#pragma once
// The settings dialog: system, sound and text sheets whose controls write their settings at once.
#include <QDialog>
#include <array>
#include <functional>

#include "screens/Screens.h"
#include "screens/SettingsDialog.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;

namespace qrl {

class Engine;

class TForm11 final : public QDialog {
  Q_OBJECT
 public:
  explicit TForm11(Engine& engine, QWidget* parent = nullptr);

  // Shown modally through the window host; the caller applies the settings afterwards.
  void ShowSettingsDialog();

  // Sets a control as the player would (its change handler runs when the value changes).
  void SetControl(SettingControl control, int value);
  // The value a control shows; -1 for a radio group with no item checked.
  int ControlValue(SettingControl control) const;
  QWidget* Control(SettingControl control) const;

  void ShowTextBackColor();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void ComboBox1Change();

  // 0 until the first showing has filled the controls: until then only the three radio groups
  // of the system sheet write.
  int Tag = 0;

  QTabWidget* PageControl1;
  QComboBox* ComboBox1;
  QLabel* Image1;
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* Button3;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  struct Slot {
    QWidget* widget = nullptr;
    std::function<void(int)> set;
    std::function<int()> get;
  };
  void FormShow();
  void FillFontList();
  void Changed(SettingControl control, int value);
  QWidget* AddRadioGroup(QWidget* sheet, SettingControl control, const char* caption,
                         std::initializer_list<const char*> items, QRect place);
  QWidget* AddCheckBox(QWidget* sheet, SettingControl control, const char* caption, QRect place);
  QWidget* AddTrackBar(QWidget* sheet, SettingControl control, int minimum, QRect place);

  Engine& engine_;
  std::array<Slot, static_cast<size_t>(SettingControl::Count)> slots_;
};

}  // namespace qrl
