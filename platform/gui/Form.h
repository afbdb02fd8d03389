// The form: a top-level window created from its stored description. The first form created is the
// main form; closing it terminates the application, closing any other form only hides it. Show and
// hide handlers run before the window appears and before it disappears.
#pragma once

#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <map>
#include <vector>

#include "Color.h"
#include "Component.h"
#include "Events.h"
#include "Font.h"
#include "FormReader.h"
#include "MonitorWatch.h"
#include "ScreenCovers.h"
#include "ScreenOwnership.h"
#include "ServerBackground.h"

class TForm : public ReadableForm {
  Q_OBJECT
 public:
  enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
  Q_ENUM(TBorderStyle)
  enum TBorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
  Q_DECLARE_FLAGS(TBorderIcons, TBorderIcon)
  Q_FLAG(TBorderIcons)
  enum TFormStyle { fsNormal, fsStayOnTop };
  Q_ENUM(TFormStyle)
  enum TPosition { poDesigned, poScreenCenter };
  Q_ENUM(TPosition)
  enum TWindowState { wsNormal, wsMaximized };
  Q_ENUM(TWindowState)

 private:
  Q_PROPERTY(TBorderIcons BorderIcons READ BorderIcons WRITE SetBorderIcons)
  Q_PROPERTY(TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
  Q_PROPERTY(int ClientHeight READ ClientHeight WRITE SetClientHeight)
  Q_PROPERTY(int ClientWidth READ ClientWidth WRITE SetClientWidth)
  Q_PROPERTY(TColor Color READ Color WRITE SetColor)
  Q_PROPERTY(TFont* Font READ Font)
  Q_PROPERTY(TFormStyle FormStyle READ FormStyle WRITE SetFormStyle)
  Q_PROPERTY(int Left READ Left WRITE SetLeft)
  Q_PROPERTY(int Top READ Top WRITE SetTop)
  Q_PROPERTY(TPosition Position READ Position WRITE SetPosition)
  Q_PROPERTY(bool Visible READ StoredVisible WRITE SetStoredVisible)
  Q_PROPERTY(TWindowState WindowState READ WindowState WRITE SetWindowState)
  Q_PROPERTY(TNotifyEvent OnCreate READ OnCreate WRITE SetOnCreate)
  Q_PROPERTY(TNotifyEvent OnShow READ OnShow WRITE SetOnShow)
  Q_PROPERTY(TNotifyEvent OnHide READ OnHide WRITE SetOnHide)
  Q_PROPERTY(TNotifyEvent OnResize READ OnResize WRITE SetOnResize)

 public:
  ~TForm() override;

  // Makes the form visible and brings it to the front.
  void Show();
  void Hide();
  // Terminates the application when this is the main form, else hides the form.
  void Close();
  // Makes the form a child of another program's window (a screen-saver daemon's), at its top-left
  // corner, instead of a window of its own on the desktop.
  void EmbedInto(unsigned long window);

  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);
  int ClientHeight() const { return height(); }
  void SetClientHeight(int value) { resize(width(), value); }
  int ClientWidth() const { return width(); }
  void SetClientWidth(int value) { resize(value, height()); }
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  TFont* Font() const { return FFont; }
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle value);
  int Left() const { return x(); }
  void SetLeft(int value) { move(value, y()); }
  int Top() const { return y(); }
  void SetTop(int value) { move(x(), value); }
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition value) { FPosition = value; }
  bool StoredVisible() const { return FStoredVisible; }
  void SetStoredVisible(bool value) { FStoredVisible = value; }
  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState value);
  // Runs each time the form becomes the active window, its window being on the screen by then.
  const TNotifyEvent& OnCreate() const { return FOnCreate; }
  void SetOnCreate(TNotifyEvent value) { FOnCreate = std::move(value); }
  const TNotifyEvent& OnShow() const { return FOnShow; }
  void SetOnShow(TNotifyEvent value) { FOnShow = std::move(value); }
  const TNotifyEvent& OnHide() const { return FOnHide; }
  void SetOnHide(TNotifyEvent value) { FOnHide = std::move(value); }
  // Runs after a shown full-screen form has been sized to the primary screen again, the monitors
  // having changed.
  const TNotifyEvent& OnResize() const { return FOnResize; }
  void SetOnResize(TNotifyEvent value) { FOnResize = std::move(value); }
  // While the form covers the screen: whether the monitors are changing now, before the form has
  // heard of it. Input the server makes on the way (the pointer moved off a monitor that went)
  // is then the change's, not the user's.
  bool MonitorsChanging() { return FMonitors.ChangeUnderway(); }

  // The handler of that name, as the form published it; an invalid variant when there is none.
  QVariant FindMethod(const QString& name) const override;
  // Binds a component created from the description to the published field of its name; false when
  // the form publishes no such field or its type does not match.
  bool BindField(const QString& name, QObject* component) override;
  // The controls that have a place in the tab order, in that order. When the form first becomes
  // active, the first of them that can take the focus by the Tab key gets it.
  void SetTabControls(const std::vector<QWidget*>& controls) override;

  void setVisible(bool visible) override;

 protected:
  TForm();

  // Creates the components of the description held in the resource, applies the stored settings,
  // runs the creation handler and shows the form when it is stored visible.
  void ReadForm(const QString& resource);

  struct MethodEntry {
    const char* name;
    QVariant handler;
  };
  void PublishMethods(std::initializer_list<MethodEntry> methods);
  template <class F>
  static QVariant Method(F* form, void (F::*method)(QObject*)) {
    return QVariant::fromValue(
        TNotifyEvent([form, method](QObject* sender) { (form->*method)(sender); }));
  }
  template <class F>
  static QVariant Method(F* form,
                         void (F::*method)(QObject*, TMouseButton, TShiftState, int, int)) {
    return QVariant::fromValue(
        TMouseEvent([form, method](QObject* sender, TMouseButton button, TShiftState shift, int x,
                                   int y) { (form->*method)(sender, button, shift, x, y); }));
  }

  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  // Enter and Esc that no control or drop-down list claimed or took press the form's bitmap
  // buttons (PressDialogButton).
  void keyPressEvent(QKeyEvent* event) override;

 private:
  template <class T>
  friend class Published;
  void PublishField(const QString& name, std::function<bool(QObject*)> bind);
  void UpdateWindowFlags();
  void PlaceOnScreen();
  void FocusFirstTabControl();
  bool CoversScreen() const;
  void FollowMonitors();

  TBorderIcons FBorderIcons = TBorderIcons(biSystemMenu | biMinimize | biMaximize);
  TBorderStyle FBorderStyle = bsSizeable;
  TColor FColor = clBtnFace;
  TFont* FFont;
  TFormStyle FFormStyle = fsNormal;
  TPosition FPosition = poDesigned;
  bool FStoredVisible = false;
  TWindowState FWindowState = wsNormal;
  bool FPlaced = false;
  class QWindow* FHost = nullptr;
  ScreenCovers FCovers;
  ServerBackground FServerBackground;
  ScreenOwnership FOwnership;
  QRect FDesktop;  // all the monitors together, as the form was last laid out for them
  MonitorWatch FMonitors;
  bool FChangingFlags = false;
  TNotifyEvent FOnCreate;
  TNotifyEvent FOnShow;
  TNotifyEvent FOnHide;
  TNotifyEvent FOnResize;
  std::map<QString, std::function<bool(QObject*)>> FFields;
  std::map<QString, bool> FBound;
  std::map<QString, QVariant> FMethods;
  std::vector<QPointer<QWidget>> FTabControls;
  bool FActivated = false;
  // The key, and its time, whose shortcut override last reached the form.
  int FUnclaimedKey = 0;
  quint64 FUnclaimedKeyTime = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TForm::TBorderIcons)

// A field of a form that the form description fills: the component of that name.
template <class T>
class Published {
 public:
  Published(TForm* form, const char* name) {
    form->PublishField(QString::fromLatin1(name), [this](QObject* component) {
      FComponent = qobject_cast<T*>(component);
      return FComponent != nullptr;
    });
  }
  Published(const Published&) = delete;
  Published& operator=(const Published&) = delete;

  T* operator->() const { return FComponent; }
  T& operator*() const { return *FComponent; }
  operator T*() const { return FComponent; }
  T* get() const { return FComponent; }

 private:
  T* FComponent = nullptr;
};
