// An event handler named in a layout file, as the form's handler table provides it.
#pragma once

#include <string>
#include <variant>

#include "platform/vcl/vcl_types.h"

struct LayoutHandler {
  std::string name;
  std::variant<TNotifyEvent, TMouseEvent, TCloseEvent, TCloseQueryEvent, TConstrainedResizeEvent,
               TKeyEvent>
      fn;

  // Assigns the handler to `event` when their types agree; throws ELayoutError otherwise.
  template <typename E>
  void AssignTo(E& event) const {
    const E* f = std::get_if<E>(&fn);
    if (!f) throw ELayoutError("handler " + name + " does not fit the event");
    event = *f;
  }
};
