#pragma once

#include <QWidget>
#include <memory>

// The application's main window: an empty, transparent floating window on every desktop, kept
// ordered out. Nothing shows it; it exists so that the application has a main window. The window
// is built when first asked for.
class MainWindowController {
 public:
  MainWindowController() = default;
  ~MainWindowController();
  MainWindowController(const MainWindowController&) = delete;
  MainWindowController& operator=(const MainWindowController&) = delete;

  QWidget* window();

 private:
  void windowDidLoad();

  std::unique_ptr<QWidget> window_;
};
