#include "model/data_set.h"

namespace data {

void ClearData(DataSet& data) {
  data.x.fill(0.0);
  data.f.fill(0.0);
}

}  // namespace data
