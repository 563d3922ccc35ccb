// Message dialogs built as forms of the class library, so that they render and test like any form.
#include "platform/vcl/message_dialogs.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/vcl/event_loop.h"
#include "platform/vcl/std_controls.h"
#include "platform/vcl/vcl_private.h"

namespace {

constexpr int kMargin = 14;
constexpr int kIconSize = 32;
constexpr int kMaxTextWidth = 440;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 8;

// The kind's icon, drawn: a blue disc with "i" or "?", a yellow triangle with "!", a red disc
// with a cross.
class TDialogIcon : public TGraphicControl {
 public:
  TDialogIcon(TComponent* owner, TMsgDlgType type) : TGraphicControl(owner), type_(type) {
    InitWidget(new vclqt::ControlWidget(this));
  }
  const char* ClassName() const override { return "TDialogIcon"; }
  // All shapes scale with the control's size. At 32 by 32 the box runs from 1 to 31, so half of
  // the 1.5 wide outline still fits inside the edge, and the letter is 21 pixels high.
  void Paint(QPainter& p) override {
    p.setRenderHint(QPainter::Antialiasing);
    QRectF box(1, 1, width_ - 2, height_ - 2);
    QFont f("Liberation Serif");
    f.setPixelSize(height_ * 2 / 3);
    f.setBold(true);
    p.setFont(f);
    switch (type_) {
      case mtInformation:
      case mtConfirmation:
        p.setPen(QPen(QColor(20, 70, 160), 1.5));
        p.setBrush(QColor(40, 110, 210));
        p.drawEllipse(box);
        p.setPen(Qt::white);
        p.drawText(box, Qt::AlignCenter, type_ == mtInformation ? "i" : "?");
        break;
      case mtWarning: {
        QPainterPath tri;
        tri.moveTo(box.center().x(), box.top());
        tri.lineTo(box.right(), box.bottom());
        tri.lineTo(box.left(), box.bottom());
        tri.closeSubpath();
        p.setPen(QPen(QColor(150, 110, 0), 1.5));
        p.setBrush(QColor(250, 200, 30));
        p.drawPath(tri);
        p.setPen(Qt::black);
        // Raising the top of the text box by a sixth of the height moves the centred mark down by
        // a twelfth, about 2.7 pixels at 32, towards the wider part of the triangle.
        p.drawText(box.adjusted(0, height_ / 6.0, 0, 0), Qt::AlignCenter, "!");
        break;
      }
      case mtError:
        p.setPen(QPen(QColor(140, 20, 20), 1.5));
        p.setBrush(QColor(210, 40, 40));
        p.drawEllipse(box);
        p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(width_ * 0.33, height_ * 0.33), QPointF(width_ * 0.67, height_ * 0.67));
        p.drawLine(QPointF(width_ * 0.67, height_ * 0.33), QPointF(width_ * 0.33, height_ * 0.67));
        break;
      case mtCustom:
        break;
    }
  }

 private:
  TMsgDlgType type_;
};

// Keeps the type and the text as given, so that MessageDialogType and MessageDialogText can return
// them without looking at the controls.
class TMessageForm : public TForm {
 public:
  TMessageForm(TComponent* owner, TMsgDlgType type, std::string text)
      : TForm(owner), type(type), text(std::move(text)) {}
  const char* ClassName() const override { return "TMessageForm"; }
  TMsgDlgType type;
  std::string text;
};

// Message dialogs now running, the innermost last. The pointers do not own the forms;
// MessageDlgCaption adds and removes them.
std::vector<TForm*>& OpenDialogs() {
  static std::vector<TForm*> open;
  return open;
}

struct ButtonKind {
  TMsgDlgButtons flag;
  const char* name;
  const char* caption;
  TModalResult result;
};

// The row order is the order of the buttons from left to right, and the first one present becomes
// the default. The order of flags in a call has no influence: mbNo | mbYes still shows Yes first.
const ButtonKind kButtons[] = {
    {mbYes, "Yes", "Yes", mrYes},          {mbNo, "No", "No", mrNo},
    {mbOK, "OK", "OK", mrOk},              {mbCancel, "Cancel", "Cancel", mrCancel},
    {mbAbort, "Abort", "Abort", mrAbort},  {mbRetry, "Retry", "Retry", mrRetry},
    {mbIgnore, "Ignore", "Ignore", mrIgnore}, {mbAll, "All", "All", mrAll},
    {mbClose, "Close", "Close", mrClose},
};

TComponent* DialogOwner() {
  // The module whose loop runs now owns the dialog, so that its message hook sees the dialog's
  // messages; outside any loop the process's first application.
  if (TApplication* app = vclqt::CurrentLoop()) return app;
  return TApplication::First();
}

}  // namespace

std::string MessageDialogCaption(TMsgDlgType type) {
  switch (type) {
    case mtWarning: return "Warning";
    case mtError: return "Error";
    case mtInformation: return "Information";
    case mtConfirmation: return "Confirm";
    case mtCustom: break;
  }
  // Reached for mtCustom, which has no caption of its own: the application's title is used, or an
  // empty string when there is no application.
  TApplication* app = TApplication::First();
  return app ? app->Title() : std::string();
}

// Builds the dialog without showing it, and the caller must delete the result. The text is
// measured first, because the position of the buttons and the size of the form follow from it.
TForm* CreateMessageDialog(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
                           const std::string& caption) {
  vclqt::EnsureApplication();
  auto* form = new TMessageForm(DialogOwner(), type, text);
  form->SetName("MessageDlg");
  form->SetBorderStyle(fbsDialog);
  form->SetBorderIcons(biSystemMenu);
  form->SetPosition(poScreenCenter);
  form->SetCaption(caption.empty() ? MessageDialogCaption(type) : caption);
  form->SetColor(clBtnFace);
  form->Font()->SetName("Tahoma");
  form->Font()->SetHeight(-13);

  int text_left = kMargin;
  if (type != mtCustom) {
    auto* icon = new TDialogIcon(form, type);
    icon->SetName("Image");
    icon->SetParent(form);
    icon->SetBounds(kMargin, kMargin, kIconSize, kIconSize);
    text_left = kMargin + kIconSize + kMargin;
  }

  auto* label = new TLabel(form);
  label->SetName("Message");
  label->SetParent(form);
  // Must come after the form's font is set, since the measurement below uses the label's copy and
  // would otherwise give the wrong size.
  label->Font()->Assign(*form->Font());
  label->SetAutoSize(false);
  label->SetCaption(text);
  label->SetWordWrap(true);
  QFontMetrics fm(label->Font()->ToQFont());
  // The width of the rectangle is what wraps the text at 440 pixels; its height is merely large
  // enough not to matter.
  QRect r = fm.boundingRect(QRect(0, 0, kMaxTextWidth, 100000), Qt::TextWordWrap,
                            QString::fromUtf8(text.c_str()));
  int text_w = std::max(r.width() + 2, 1);
  int text_h = std::max(r.height(), fm.height());
  int text_top = kMargin;
  // Text lower than the icon is centred beside it: a height of 16 gives a top of 14 + 8 = 22.
  // Taller text starts at the margin.
  if (type != mtCustom && text_h < kIconSize) text_top = kMargin + (kIconSize - text_h) / 2;
  label->SetBounds(text_left, text_top, text_w, text_h);

  // Guarantees at least one button, without which the size() - 1 below would wrap around. A flag
  // added to kButtons must be added to this mask too.
  if ((buttons & (mbYes | mbNo | mbOK | mbCancel | mbAbort | mbRetry | mbIgnore | mbAll | mbClose)) == 0)
    buttons = mbOK;
  std::vector<const ButtonKind*> kinds;
  for (const ButtonKind& k : kButtons)
    if (buttons & k.flag) kinds.push_back(&k);
  int row_w = static_cast<int>(kinds.size()) * kButtonWidth +
              static_cast<int>(kinds.size() - 1) * kButtonGap;

  int body_bottom = std::max(text_top + text_h, type != mtCustom ? kMargin + kIconSize : 0);
  // The widest of text, button row and minimum decides. With an icon, text 100 wide needs 60 + 100
  // + 14 = 174 and two buttons need 158 + 28 = 186, so the width is 220 and the first button
  // starts at 31.
  int client_w = std::max({text_left + text_w + kMargin, row_w + 2 * kMargin, 220});
  int buttons_top = body_bottom + kMargin + 4;
  int client_h = buttons_top + kButtonHeight + kMargin;

  int x = (client_w - row_w) / 2;
  bool first = true;
  for (const ButtonKind* k : kinds) {
    auto* b = new TButton(form);
    b->SetName(k->name);
    b->SetParent(form);
    b->SetCaption(k->caption);
    b->SetModalResult(k->result);
    b->SetDefault(first);
    b->SetBounds(x, buttons_top, kButtonWidth, kButtonHeight);
    x += kButtonWidth + kButtonGap;
    first = false;
  }
  form->SetClientWidth(client_w);
  form->SetClientHeight(client_h);
  return form;
}

// Blocks until the dialog closes and returns its modal result. The form is deleted on return, also
// when ShowModal throws.
int MessageDlgCaption(const std::string& caption, const std::string& text, TMsgDlgType type,
                      TMsgDlgButtons buttons) {
  std::unique_ptr<TForm> form(CreateMessageDialog(text, type, buttons, caption));
  OpenDialogs().push_back(form.get());
  // Declared after the form and so destroyed before it: the entry leaves the list while the form
  // still exists. Nested dialogs end in reverse order, so the last entry is this one.
  struct Pop {
    ~Pop() { OpenDialogs().pop_back(); }
  } pop;
  return form->ShowModal();
}

int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
               int help_context) {
  (void)help_context;
  // The empty caption makes CreateMessageDialog choose one by type.
  return MessageDlgCaption("", text, type, buttons);
}

// The form belongs to the running MessageDlgCaption call, so the pointer must not be kept after
// that dialog closes.
TForm* ActiveMessageDialog() { return OpenDialogs().empty() ? nullptr : OpenDialogs().back(); }

// A null pointer or a form not made by CreateMessageDialog also gives mtCustom, so that result
// alone does not prove a message dialog.
TMsgDlgType MessageDialogType(const TForm* dialog) {
  auto* m = dynamic_cast<const TMessageForm*>(dialog);
  return m ? m->type : mtCustom;
}

// Returns the text as it was passed in, before any wrapping, and an empty string for null or any
// other form.
std::string MessageDialogText(const TForm* dialog) {
  auto* m = dynamic_cast<const TMessageForm*>(dialog);
  return m ? m->text : std::string();
}
