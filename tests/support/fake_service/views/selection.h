// What a view's specification asks of the rows.

#pragma once

#include "remoting/dml/view_spec.h"
#include "remoting/dml/view_update.h"

namespace Fake {

/// False for a null row. Throws Common::Error for a pattern that is not valid.
bool IsSelected(const Por::SharedUnit& row, const Dml::ViewSpec& spec);

/// A pattern may ask the service to count: a Nil property with the trait Count, whose operand
/// selects the records to count among `all`, in which the trait ObjectIDPlaceholder marks where the
/// counted row's ID goes. Selects as IsSelected does, and gives each selected row those counts.
Dml::Snapshot SelectCounting(const Dml::Snapshot& rows, const Dml::Snapshot& all,
                             const Dml::ViewSpec& spec);

/// Sorts the rows by the keys of the options, and cuts them to their limit.
void Arrange(Dml::Snapshot& rows, const Dml::ViewSpec& spec);

}  // namespace Fake
