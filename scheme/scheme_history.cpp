#include "scheme/scheme_history.h"

namespace colvane {

template class UndoHistory<ColorScheme>;
template class UndoHistory<SchemePair>;

}  // namespace colvane
