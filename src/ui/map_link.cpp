// Map redraw requests from the commands.

#include "ui/map_link.h"

#include "core/station_state.h"
#include "map/redraw.h"

void redrawTheMap(Station& st) {
  st.screen.mapPageStale = true;
  redrawMap(st);
}
