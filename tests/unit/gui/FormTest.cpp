// Forms and their descriptions: the reader's order and errors, published fields and handlers, the
// main form, closing, show and hide handlers, and the end of the run, modal boxes included.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QTemporaryFile>
#include <QTimer>

#include "platform/core/Exceptions.h"
#include "platform/core/Timer.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Form.h"
#include "platform/gui/FormReader.h"
#include "tests/support/Fixtures.h"

namespace {

// Shared by the probes and the forms, so entries from different objects stand in one order. Being
// global it outlives the forms, and what they log while being destroyed can still be read.
QStringList gLog;

// A component that logs every write, to see the order in which stored settings arrive.
class TProbe : public QObject, public TComponentState {
  Q_OBJECT
  Q_PROPERTY(int Number READ Number WRITE SetNumber)
  Q_PROPERTY(QString Text READ Text WRITE SetText)
  Q_PROPERTY(TNotifyEvent OnPing READ OnPing WRITE SetOnPing)
 public:
  explicit TProbe(QObject* owner = nullptr) : QObject(owner) {}
  int Number() const { return FNumber; }
  // Adds " loading" while the component is being read, which tells a stored value from one set
  // later by code. SetText logs no such mark, so its entries look the same in both cases.
  void SetNumber(int value) {
    FNumber = value;
    gLog << QStringLiteral("%1 Number=%2%3")
                .arg(objectName())
                .arg(value)
                .arg(Loading() ? " loading" : "");
  }
  QString Text() const { return FText; }
  void SetText(const QString& value) {
    FText = value;
    gLog << QStringLiteral("%1 Text=%2").arg(objectName(), value);
  }
  TNotifyEvent OnPing() const { return FOnPing; }
  // Not logged, unlike the other two setters, so an OnPing line in a description leaves no entry
  // among the writes.
  void SetOnPing(TNotifyEvent value) { FOnPing = std::move(value); }

 protected:
  // Called once the stored settings are in. The log shows that this happens after all components
  // have been read and not after each one.
  void Loaded() override { gLog << objectName() + QStringLiteral(" loaded"); }

 private:
  int FNumber = 0;
  QString FText;
  TNotifyEvent FOnPing;
};

class TProbeForm : public TForm {
  Q_OBJECT
 public:
  // An error in the description leaves the constructor as an EFormError, so no form exists
  // afterwards. The error tests depend on this.
  explicit TProbeForm(const QString& description) {
    RegisterComponentClasses<TProbe, TTimer>();
    PublishMethods({{"FormCreate", Method(this, &TProbeForm::FormCreate)},
                    {"FormShow", Method(this, &TProbeForm::FormShow)},
                    {"FormHide", Method(this, &TProbeForm::FormHide)},
                    {"Ping", Method(this, &TProbeForm::Ping)}});
    QTemporaryFile file;
    file.open();
    file.write(description.toUtf8());
    file.close();
    ReadForm(file.fileName());
  }
  // The form has exactly these two fields. A description has to contain both A and B and no third
  // component.
  Published<TProbe> A{this, "A"};
  Published<TProbe> B{this, "B"};

  void FormCreate(QObject*) { gLog << objectName() + QStringLiteral(" created"); }
  // Logs the visibility as it is while the handler runs, which tells whether the handler comes
  // before or after the window changes.
  void FormShow(QObject*) {
    gLog << objectName() + QStringLiteral(" show, visible=") + (isVisible() ? "yes" : "no");
  }
  void FormHide(QObject*) {
    gLog << objectName() + QStringLiteral(" hide, visible=") + (isVisible() ? "yes" : "no");
  }
  void Ping(QObject* sender) { gLog << sender->objectName() + QStringLiteral(" pinged"); }
};

QString Description(const QString& name, const QString& extra = QString(), bool visible = false) {
  return QStringLiteral(
             "object %1: TProbeForm\n"
             "  Visible = %2\n"
             "  OnCreate = FormCreate\n"
             "  OnShow = FormShow\n"
             "  OnHide = FormHide\n"
             "  object A: TProbe\n"
             "    Number = 1\n"
             "    Text = 'it''s'\n"
             "    Number = 2\n"
             "    OnPing = Ping\n"
             "  end\n"
             "  object B: TProbe\n"
             "    Text = 'b'\n"
             "%3"
             "  end\n"
             "end\n")
      .arg(name, visible ? QStringLiteral("True") : QStringLiteral("False"), extra);
}

class FormTest : public ApplicationTest {
 protected:
  void SetUp() override {
    ApplicationTest::SetUp();
    // The log is global and would otherwise still hold the entries of the test before.
    gLog.clear();
  }
};

TEST_F(FormTest, StoredSettingsArriveInWrittenOrderThenLoadedThenCreate) {
  TProbeForm form(Description(QStringLiteral("First")));
  // Both writes of Number arrive, in their places around Text, so the reader neither merges nor
  // sorts settings. No loaded entry comes before B has been read, and OnCreate runs last, when the
  // components are complete.
  EXPECT_EQ(gLog, (QStringList{"A Number=1 loading", "A Text=it's", "A Number=2 loading",
                               "B Text=b", "A loaded", "B loaded", "First created"}));
  ASSERT_NE(form.A.get(), nullptr);
  EXPECT_EQ(form.A->Number(), 2);
  // Calls the handler that the reader bound by its name, with A as the sender.
  form.A->OnPing()(form.A);
  EXPECT_EQ(gLog.last(), QStringLiteral("A pinged"));
  EXPECT_FALSE(form.isVisible());
}

TEST_F(FormTest, ShowAndHideHandlersRunBeforeTheWindowChanges) {
  TProbeForm form(Description(QStringLiteral("F"), QString(), true));
  // Visible = True shows the form while it is being constructed, so the show entry is already the
  // last one here. It says "no" because the handler runs before the window appears.
  EXPECT_EQ(gLog.last(), QStringLiteral("F show, visible=no"));
  EXPECT_TRUE(form.isVisible());
  form.Hide();
  EXPECT_EQ(gLog.last(), QStringLiteral("F hide, visible=yes"));
  gLog.clear();
  form.Hide();
  EXPECT_TRUE(gLog.isEmpty()) << "a hidden form hides again without its handler";
}

struct BadDescription {
  const char* name;
  const char* extra;  // inside object B
  const char* message;
};

class FormErrorTest : public FormTest, public ::testing::WithParamInterface<BadDescription> {};

TEST_P(FormErrorTest, NamesWhatIsWrong) {
  const BadDescription& c = GetParam();
  // The message is checked and not just the type, so the exception is caught by hand. A
  // description that is accepted by mistake reaches FAIL.
  try {
    TProbeForm form(Description(QStringLiteral("F"), QString::fromLatin1(c.extra)));
    FAIL() << c.name;
  } catch (const EFormError& error) {
    EXPECT_TRUE(error.Message().contains(QString::fromLatin1(c.message)))
        << error.Message().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormErrorTest,
    ::testing::Values(
        BadDescription{"unknown property", "    Colour = 1\n",
                       "B.Colour (line 14): unknown property"},
        BadDescription{"text for a number", "    Number = 'one'\n", "number expected"},
        BadDescription{"unknown handler", "    OnPing = Pong\n", "no handler Pong"},
        BadDescription{"unclosed text", "    Text = 'b\n", "closing quote expected"},
        BadDescription{"not a property line", "    Number\n", "'name = value' expected"},
        BadDescription{"unknown class", "  end\n  object C: TNothing\n", "unknown class TNothing"},
        BadDescription{"unpublished component", "  end\n  object C: TProbe\n",
                       "C (line 15): not a TProbe field"}),
    CaseName<FormErrorTest::ParamType>);

TEST_F(FormTest, MissingComponentIsAnError) {
  const QString description = QStringLiteral(
      "object F: TProbeForm\n"
      "  object A: TProbe\n"
      "  end\n"
      "end\n");
  // The description lacks B, which the form publishes, so construction has to throw.
  EXPECT_THROW(TProbeForm form(description), EFormError);
}

TEST_F(FormTest, FirstFormIsMainAndClosingItTerminates) {
  // CreateForm is given only a pointer to fill, so these local types supply a constructor without
  // arguments that passes the description on.
  struct Main : TProbeForm {
    Main() : TProbeForm(Description(QStringLiteral("Main"), QString(), true)) {}
  };
  struct Other : TProbeForm {
    Other() : TProbeForm(Description(QStringLiteral("Other"), QString(), true)) {}
  };
  Main* m = nullptr;
  Other* o = nullptr;
  App->CreateForm(m);
  App->CreateForm(o);
  EXPECT_EQ(App->MainForm(), m);
  // Closing a form that is not the main one only hides it: the application goes on and the form
  // can be shown again.
  o->Close();
  EXPECT_FALSE(o->isVisible());
  EXPECT_FALSE(App->Terminated());
  o->Show();
  EXPECT_TRUE(o->isVisible());
  m->close();  // the window's own close command
  EXPECT_TRUE(App->Terminated());
  EXPECT_TRUE(m->isVisible()) << "the main form stays until the loop has ended";

  gLog.clear();
  App->DestroyForms();
  // Forms are destroyed in reverse order of creation, and each visible one runs its hide handler
  // first. Other has an entry because it was shown again above. Both pointers given to CreateForm
  // are null afterwards.
  EXPECT_EQ(gLog, (QStringList{"Other hide, visible=yes", "Main hide, visible=yes"}));
  EXPECT_EQ(m, nullptr);
  EXPECT_EQ(o, nullptr);
}

TEST_F(FormTest, RunEndsAfterTheQueuedMessagesOnceTerminated) {
  struct Main : TProbeForm {
    Main() : TProbeForm(Description(QStringLiteral("Main"))) {}
  };
  Main* main = nullptr;
  App->CreateForm(main);
  gLog.clear();
  // The timer fires once Run has started its loop. Close asks for the end first and the message is
  // queued after it, yet the message must still be handled before the loop stops.
  QTimer::singleShot(0, [&] {
    main->Close();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { gLog << QStringLiteral("queued before the quit"); },
        Qt::QueuedConnection);
  });
  App->Run();
  // The description leaves the form hidden, so the show entry comes from Run, which shows the main
  // form. The hide entry comes last, when Run destroys the form after the loop.
  EXPECT_EQ(gLog, (QStringList{"Main show, visible=no", "queued before the quit",
                               "Main hide, visible=yes"}));
  EXPECT_EQ(main, nullptr);
}

// The modal boxes a handler can open.
struct ModalCase {
  const char* name;
  // A plain function pointer, so the lambdas in the cases cannot capture anything.
  void (*open)();
};

class TerminateModalTest : public ApplicationTest,
                           public ::testing::WithParamInterface<ModalCase> {};

// A launcher's SIGTERM terminates the application while a box is open; nothing may wait for a
// person to close the box.
TEST_P(TerminateModalTest, QuitEndsTheOpenBoxAndOpensNoOther) {
  int forced = 0;
  // Ends a box that the quit left open, so that the fault fails the test instead of hanging it.
  QTimer watchdog;
  // The timer repeats every three seconds, so it also ends a second box if that one is left open.
  watchdog.setInterval(3000);
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      ++forced;
      box->done(QDialog::Rejected);
    }
  });
  watchdog.start();
  bool openWhenTerminated = false;
  QTimer::singleShot(0, [&] {
    // Has to be queued before the box opens: open() returns only when the box is closed, so this
    // call runs inside the box's own event loop.
    QTimer::singleShot(0, [&] {
      openWhenTerminated = QApplication::activeModalWidget() != nullptr;
      App->Terminate();
    });
    GetParam().open();
    GetParam().open();  // once terminating, no box opens
  });
  App->Run();
  // Without this the test could pass with no box open at all, and a count of zero forced closings
  // would prove nothing.
  EXPECT_TRUE(openWhenTerminated);
  EXPECT_EQ(forced, 0) << "boxes left open";
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, TerminateModalTest,
    ::testing::Values(
        ModalCase{"message", [] { MessageDlg(QStringLiteral("Clash"), TMsgDlgType::mtWarning); }},
        ModalCase{"font chooser", [] { TFontDialog().Execute(); }},
        ModalCase{"colour chooser", [] { TColorDialog().Execute(); }},
        ModalCase{
            "error box",
            [] { Application->ShowException(Exception(QStringLiteral("Unable to write"))); }}),
    CaseName<TerminateModalTest::ParamType>);

}  // namespace

#include "FormTest.moc"
