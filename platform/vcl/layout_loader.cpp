// Parser of the layout format and the table of kinds it can create.
#include "platform/vcl/layout_loader.h"

#include <cctype>
#include <charconv>
#include <map>
#include <string_view>
#include <vector>

#include "platform/vcl/forms.h"
#include "platform/vcl/layout_value.h"
#include "platform/vcl/skins.h"
#include "platform/vcl/std_controls.h"
#include "platform/vcl/timers.h"
#include "platform/vcl/touch_keyboard.h"

namespace {

using Factory = std::function<TComponent*(TComponent*)>;

// The table is a function-local static, so it is built on the first call and a registration made
// from another file's static initialiser already finds it complete. It is returned by reference
// because RegisterLayoutClass adds to it. The language guards only that first construction; later
// lookups and additions take no lock.
std::map<std::string, Factory>& Kinds() {
  static std::map<std::string, Factory> kinds = [] {
    std::map<std::string, Factory> k;
    auto add = [&k](const char* name, Factory f) { k[name] = std::move(f); };
    add("TPanel", [](TComponent* o) { return new TPanel(o); });
    add("TLabel", [](TComponent* o) { return new TLabel(o); });
    add("TButton", [](TComponent* o) { return new TButton(o); });
    add("TBitBtn", [](TComponent* o) { return new TBitBtn(o); });
    add("TCheckBox", [](TComponent* o) { return new TCheckBox(o); });
    add("TComboBox", [](TComponent* o) { return new TComboBox(o); });
    add("TLabeledEdit", [](TComponent* o) { return new TLabeledEdit(o); });
    add("TMemo", [](TComponent* o) { return new TMemo(o); });
    add("TProgressBar", [](TComponent* o) { return new TProgressBar(o); });
    add("TImage", [](TComponent* o) { return new TImage(o); });
    add("TPaintBox", [](TComponent* o) { return new TPaintBox(o); });
    add("TTimer", [](TComponent* o) { return new TTimer(o); });
    add("TsPanel", [](TComponent* o) { return new TsPanel(o); });
    add("TsLabel", [](TComponent* o) { return new TsLabel(o); });
    add("TsButton", [](TComponent* o) { return new TsButton(o); });
    add("TsBitBtn", [](TComponent* o) { return new TsBitBtn(o); });
    add("TsCheckBox", [](TComponent* o) { return new TsCheckBox(o); });
    add("TsSkinManager", [](TComponent* o) { return new TsSkinManager(o); });
    add("TsSkinProvider", [](TComponent* o) { return new TsSkinProvider(o); });
    add("TTouchKeyboard", [](TComponent* o) { return new TTouchKeyboard(o); });
    return k;
  }();
  return kinds;
}

enum class Tok { kEnd, kIdent, kNumber, kText, kPunct };

// A default token is the end of the input. For kText the text is already unescaped and without its
// quotes, for kPunct it is one character, and number counts for kNumber alone.
struct Token {
  Tok kind = Tok::kEnd;
  std::string text;
  long long number = 0;
  int line = 1;
};

// Characters of a number as written: it ends at a blank, a punctuation mark or a comment.
bool IsNumberChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-' ||
         c == '$';
}

// Reads tokens on demand and cannot step back, so a caller must act on each token it takes. It
// keeps a reference to the source text, which must outlive it.
class Lexer {
 public:
  explicit Lexer(const std::string& s) : s_(s) {}

  // The first character alone decides the kind of token. At the end of the text the position no
  // longer moves, so further calls keep giving kEnd.
  Token Next() {
    SkipBlanks();
    Token t;
    // The line is taken after the blanks are skipped, so a token carries the line it starts on and
    // not that of the token before it.
    t.line = line_;
    if (pos_ >= s_.size()) return t;
    char c = s_[pos_];
    // A dot is allowed after the first character, which makes a key such as Font.Style one token.
    // The cast to unsigned char is needed because isalpha is undefined for the negative values a
    // UTF-8 byte can have as a plain char.
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t start = pos_;
      while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) ||
                                  s_[pos_] == '_' || s_[pos_] == '.'))
        ++pos_;
      t.kind = Tok::kIdent;
      t.text = s_.substr(start, pos_ - start);
      return t;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '$') {
      // A number is the whole word: decimal digits, or "$" and hexadecimal digits, after an
      // optional "-". "1e3", "12ab" and "-e" are refused, not read in part.
      size_t start = pos_;
      while (pos_ < s_.size() && IsNumberChar(s_[pos_])) ++pos_;
      std::string word = s_.substr(start, pos_ - start);
      std::string_view digits = word;
      bool negative = !digits.empty() && digits.front() == '-';
      if (negative) digits.remove_prefix(1);
      int base = 10;
      if (!digits.empty() && digits.front() == '$') {
        base = 16;
        digits.remove_prefix(1);
      }
      // 12 digits at most: any of them fits a long long, and the properties check their range.
      unsigned long long value = 0;
      const char* last = digits.data() + digits.size();
      // The sign and the "$" are stripped first, since from_chars knows no such prefix and an
      // unsigned value takes no minus. For "-$1F" it sees "1F" in base 16, gives 31, and the token
      // becomes -31. A second minus, as in "--5", is an error.
      auto [end, error] = std::from_chars(digits.data(), last, value, base);
      // Leading zeros count towards the limit of 12. The comparison of end with last is what
      // refuses a word whose beginning alone is a number.
      if (digits.empty() || digits.size() > 12 || error != std::errc() || end != last)
        Fail("bad number " + word);
      t.kind = Tok::kNumber;
      t.number = negative ? -static_cast<long long>(value) : static_cast<long long>(value);
      return t;
    }
    if (c == '"') {
      ++pos_;
      t.kind = Tok::kText;
      while (true) {
        // A raw line break inside a text is refused, so SkipBlanks can remain the one place that
        // counts lines.
        if (pos_ >= s_.size() || s_[pos_] == '\n') Fail("text not closed");
        char d = s_[pos_++];
        if (d == '"') break;
        if (d == '\\') {
          if (pos_ >= s_.size()) Fail("text not closed");
          char e = s_[pos_++];
          if (e == 'n') t.text += '\n';
          else if (e == 't') t.text += '\t';
          else if (e == '"' || e == '\\') t.text += e;
          else Fail("unknown escape");
        } else {
          t.text += d;
        }
      }
      return t;
    }
    if (c == ':' || c == '{' || c == '}' || c == '=' || c == '[' || c == ']' || c == ',') {
      ++pos_;
      t.kind = Tok::kPunct;
      t.text = std::string(1, c);
      return t;
    }
    Fail(std::string("unexpected character '") + c + "'");
  }

  [[noreturn]] void Fail(const std::string& what) const {
    throw ELayoutError("line " + std::to_string(line_) + ": " + what);
  }

 private:
  // A comment is skipped up to its line break but not past it, so that the break is still counted.
  // In CR LF the CR passes as a blank and the line counts once.
  void SkipBlanks() {
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++pos_;
      } else if (c == '#') {
        while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
      } else {
        break;
      }
    }
  }
  const std::string& s_;
  size_t pos_ = 0;
  int line_ = 1;
};

// Parses by recursive descent and applies each property as soon as it is read, so there is no
// syntax tree. Only alignment and the Loaded calls wait until the whole text has been accepted.
class Builder {
 public:
  Builder(TForm* form, const std::string& text) : form_(form), lex_(text) {}

  void Build() {
    Token name = Expect(Tok::kIdent, "form name");
    ExpectPunct(":");
    Token kind = Expect(Tok::kIdent, "form kind");
    // A layout that names its form class belongs to that class alone: another would find other
    // components and handlers than it binds. A plain TForm layout suits any form.
    if (kind.text != "TForm" && kind.text != form_->ClassName())
      Fail(kind, "layout of a " + kind.text + " loaded by a " + form_->ClassName());
    ExpectPunct("{");
    // The form is first changed here, after its header has been checked, so a layout of the wrong
    // class leaves the form's name alone.
    form_->SetName(name.text);
    form_->SetLoading(true);
    form_->DisableAlign();
    containers_.push_back(form_);
    Body(form_);
    Token end = lex_.Next();
    if (end.kind != Tok::kEnd) Fail(end, "text after the form's end");
    // Lay out every container once, parents first, stacking in layout order.
    for (TWinControl* c : containers_) {
      c->EnableAlignSilently();
      c->AlignInLayoutOrder();
    }
    form_->SetLoading(false);
    // Loaded runs in creation order, when all components exist, the containers are aligned and the
    // loading flag is down. A component may therefore rely on siblings that stand later in the
    // text.
    for (TComponent* c : created_) c->Loaded();
  }

 private:
  [[noreturn]] void Fail(const Token& t, const std::string& what) {
    throw ELayoutError("line " + std::to_string(t.line) + ": " + what);
  }

  Token Expect(Tok kind, const char* what) {
    Token t = lex_.Next();
    if (t.kind != kind) Fail(t, std::string(what) + " expected");
    return t;
  }

  void ExpectPunct(const char* p) {
    Token t = lex_.Next();
    if (t.kind != Tok::kPunct || t.text != p) Fail(t, std::string("'") + p + "' expected");
  }

  LayoutValue Value() {
    Token t = lex_.Next();
    LayoutValue v;
    v.line = t.line;
    switch (t.kind) {
      case Tok::kNumber: v.kind = LayoutValue::kInt; v.number = t.number; break;
      case Tok::kText: v.kind = LayoutValue::kText; v.text = t.text; break;
      case Tok::kIdent: v.kind = LayoutValue::kIdent; v.text = t.text; break;
      case Tok::kPunct:
        if (t.text != "[") Fail(t, "value expected");
        v.kind = LayoutValue::kList;
        // The closing bracket is accepted in place of an item as well as after one, so "[]" is an
        // empty list and "[fsBold,]" holds one item. Numbers and nested lists are refused.
        while (true) {
          Token item = lex_.Next();
          if (item.kind == Tok::kPunct && item.text == "]") break;
          if (item.kind != Tok::kText && item.kind != Tok::kIdent) Fail(item, "list item expected");
          v.list.push_back(item.text);
          Token sep = lex_.Next();
          if (sep.kind == Tok::kPunct && sep.text == "]") break;
          if (sep.kind != Tok::kPunct || sep.text != ",") Fail(sep, "',' or ']' expected");
        }
        break;
      default: Fail(t, "value expected");
    }
    return v;
  }

  // The caller has already consumed the opening brace; this returns on the matching closing one.
  // Body and Child call each other, so the call depth follows the nesting of the layout.
  // Properties and children may be mixed and take effect in the order written.
  void Body(TComponent* current) {
    while (true) {
      Token t = lex_.Next();
      if (t.kind == Tok::kPunct && t.text == "}") return;
      if (t.kind == Tok::kEnd) Fail(t, "'}' expected before the end of the layout");
      if (t.kind != Tok::kIdent) Fail(t, "property or component expected");
      Token op = lex_.Next();
      if (op.kind == Tok::kPunct && op.text == ":") {
        Child(current, t);
      } else if (op.kind == Tok::kPunct && op.text == "=") {
        Property(current, t, Value());
      } else {
        Fail(op, "'=' or ':' expected");
      }
    }
  }

  // Kind and name are checked before the factory runs, so neither error leaves a component behind.
  // The owner is the form at every depth, which makes names unique across the whole form and not
  // just within one container.
  void Child(TComponent* current, const Token& name) {
    Token kind = Expect(Tok::kIdent, "component kind");
    ExpectPunct("{");
    auto it = Kinds().find(kind.text);
    if (it == Kinds().end()) Fail(kind, "unknown kind " + kind.text);
    if (form_->FindComponent(name.text)) Fail(name, "duplicate name " + name.text);
    TComponent* c = it->second(form_);
    c->SetName(name.text);
    created_.push_back(c);
    // A component that is not a TControl gets no parent and may stand inside any other; a control
    // must stand directly inside a TWinControl.
    if (auto* control = dynamic_cast<TControl*>(c)) {
      auto* parent = dynamic_cast<TWinControl*>(current);
      if (!parent) Fail(name, name.text + " needs a control to hold it");
      if (auto* wc = dynamic_cast<TWinControl*>(c)) {
        wc->DisableAlign();
        // Entered before Body reads the children, which is what puts parents ahead of their
        // children in the alignment pass of Build.
        containers_.push_back(wc);
      }
      control->SetParent(parent);
    }
    Body(c);
  }

  void Property(TComponent* c, const Token& key, const LayoutValue& v) {
    try {
      // Only an unquoted name makes this an event. A key starting with "On" that has a number,
      // text or list goes to SetLayoutProperty instead.
      if (key.text.size() > 2 && key.text.compare(0, 2, "On") == 0 && v.kind == LayoutValue::kIdent) {
        const LayoutHandler* h = form_->FindHandler(v.text);
        if (!h) Fail(key, "no handler " + v.text);
        bool known = false;
        try {
          // AssignTo throws without a line number, so the message is rethrown with the key's line.
          known = c->SetLayoutEvent(key.text, *h);
        } catch (const ELayoutError& e) {
          Fail(key, e.what());
        }
        if (!known) Fail(key, "unknown event " + key.text);
        return;
      }
      if (!c->SetLayoutProperty(key.text, v))
        Fail(key, "unknown property " + key.text + " of " + c->ClassName());
    } catch (const ELayoutError&) {
      // Errors raised through Fail already name their line and pass unchanged. Other exceptions
      // from a setter are turned into ELayoutError below, so this clause has to come first.
      throw;
    } catch (const std::exception& e) {
      Fail(key, e.what());
    }
  }

  TForm* form_;
  Lexer lex_;
  std::vector<TWinControl*> containers_;
  std::vector<TComponent*> created_;
};

}  // namespace

void BuildFormFromLayout(TForm* form, const std::string& text) {
  if (!form) throw ELayoutError("no form");
  try {
    Builder(form, text).Build();
  } catch (...) {
    // Build lowers the flag only on success, so it is lowered here on failure before the exception
    // goes on to the caller.
    form->SetLoading(false);
    throw;
  }
}

// Must run before a layout that uses the kind is built. A name already in the table, built-in ones
// included, gets the new factory.
void RegisterLayoutClass(const std::string& class_name, Factory factory) {
  Kinds()[class_name] = std::move(factory);
}
