#include "scheme/scheme_history.h"

namespace colvane {

template class UndoHistory<ColorScheme>;

}  // namespace colvane
