// Form layout files: a small text format that describes a form's components.
//
//   # comment to the end of the line
//   SampleForm: TForm {
//     Caption = "Sample"            # text in double quotes (\" \\ \n escapes), UTF-8
//     ClientWidth = 320             # number
//     Position = poScreenCenter     # name: enumeration value, true/false, colour (clRed)
//     Font.Style = [fsBold]         # list of names or texts
//     OnShow = FormShow             # event: handler name bound by the form
//     Panel1: TPanel {              # child: name, kind, its properties and children
//       Align = alTop
//     }
//   }
//
// The root's kind is TForm or the ClassName() of the form that loads the layout: a layout
// "DarkForm: TDarkForm" loads only into a form whose ClassName() is "TDarkForm", a layout
// "DarkForm: TForm" into any form. Property names are those the class library
// implements for the kind; a number is read whole (decimal, or hexadecimal after "$"), and
// positions, sizes and font heights beyond +-100000 are refused.
//
// Components are created in the order they appear, each control before its children, owned by
// the form and placed in the enclosing control. Aligned children stack from each edge inwards in
// layout order. Pictures ("Picture", "Glyph") name PNG files compiled in under ":/forms/".
#pragma once

#include <functional>
#include <string>

#include "platform/vcl/classes.h"

class TForm;

// Builds `form`'s components from `text`. Throws ELayoutError naming the line on any fault
// (syntax, a root kind other than the form's class, unknown kind, property, value, handler or
// picture).
BELMARIN_API void BuildFormFromLayout(TForm* form, const std::string& text);

// Makes a further kind available to layouts (a form's own control kinds).
BELMARIN_API void RegisterLayoutClass(const std::string& class_name,
                                      std::function<TComponent*(TComponent* owner)> factory);
