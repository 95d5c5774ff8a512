// The rectangle written into the exchange file after an accepted OK.
#include <cstddef>
#include <string>

#include "MyFunc.h"
#include "Unit1.h"

namespace {
// The library reports nothing; the user learns from the tool why the host draws nothing.
std::u16string SaveFailedMessage() {
  return u"矩形を " + std::u16string(kExchangeFile) + u" に書き込めませんでした。";
}
}  // namespace

RectangleEdges PlaceRectangle(double w, double h, int placement) {
  if (placement < 0 || placement >= static_cast<int>(kPlacements.size())) {
    placement = kDefaultPlacement;
  }
  // The column picks x, the row picks y.
  // Example: 4 ("中中") with w 10.5, h 3 gives left -5.25, bottom -1.5.
  const PlacementItem& item = kPlacements[static_cast<std::size_t>(placement)];
  const double dx = item.column == 0 ? 0.0 : item.column == 1 ? -w / 2.0 : -w;
  const double dy = item.row == 0 ? -h : item.row == 1 ? -h / 2.0 : 0.0;
  return {dx, dy, dx + w, dy + h};
}

void TForm1::WriteRectangle(TJGdata& jg) {
  const double w = StrToFloatVal(Edit1.Text());
  const double h = StrToFloatVal(Edit2.Text());
  const RectangleEdges r = PlaceRectangle(w, h, RadioGroup1.ItemIndex());
  // The host's current attributes; mode 0 passes colour and line type through unmapped.
  jg.S_LGrp(jg.CurLGrp);
  jg.S_Lay(jg.CurLay);
  jg.S_Col(jg.CurCol, 0);
  jg.S_Ltp(jg.CurLtp, 0);
  jg.S_Wid(jg.CurWid);
  // Counter-clockwise from the bottom-left corner.
  jg.S_Line(r.left, r.bottom, r.right, r.bottom);
  jg.S_Line(r.right, r.bottom, r.right, r.top);
  jg.S_Line(r.right, r.top, r.left, r.top);
  jg.S_Line(r.left, r.top, r.left, r.bottom);
  if (!jg.SaveTempFile(TempFile)) Window.ShowError(SaveFailedMessage());
}
