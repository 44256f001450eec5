#include "chart/Coastline.h"

#include "platform/core/AfxDataFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {
std::int32_t Int32At(const unsigned char* p) {
  std::uint32_t v =
      (std::uint32_t)p[0] | (std::uint32_t)p[1] << 8 | (std::uint32_t)p[2] << 16 | (std::uint32_t)p[3] << 24;
  return (std::int32_t)v;
}
std::int16_t Int16At(const unsigned char* p) { return (std::int16_t)(std::uint16_t)(p[0] | p[1] << 8); }
}  // namespace

void CCoastline::Empty() {
  std::vector<COASTNODE*>().swap(m_polygons);
  std::vector<COASTBOUNDS>().swap(m_bounds);
  m_pool.FreeAll();
  m_nNodes = 0;
}

CCoastline::Result CCoastline::ReadFile(LPCTSTR lpszPath, CString& rError) {
  Empty();
  std::vector<unsigned char> bytes;
  if (!AfxReadDataFile(lpszPath, kFileKind, bytes, rError)) return readMissing;
  const Result r = Read(bytes.data(), bytes.size(), rError);
  if (r != readOk) {
    rError = CString("The coastline file \"") + lpszPath + "\" " + rError;
    return r;
  }
  // Headers alone (a file of zeros) draw nothing: a chart of all sea would look like a real one.
  if (m_polygons.empty()) {
    rError = CString("The coastline file \"") + lpszPath + "\" holds no coastline and cannot be shown.";
    return readCorrupt;
  }
  return readOk;
}

CCoastline::Result CCoastline::Read(const unsigned char* pData, std::size_t nSize, CString& rError) {
  Empty();
  // Every point takes the next node, so a pool of one node per 8 bytes never overflows.
  const std::size_t capacity = nSize / kPointSize + 1;
  auto* pool = static_cast<COASTNODE*>(m_pool.Alloc(capacity * sizeof(COASTNODE)));
  if (!pool) {
    rError = "is too large to be read into memory.";
    return readMissing;
  }
  std::size_t used = 0, pos = 0;
  // The first polygon of a file wraps at 270 degrees east, every later one at 180.
  std::int32_t threshold = 270000000;
  while (nSize - pos >= (std::size_t)kHeaderSize) {
    const unsigned char* h = pData + pos;
    const std::int32_t n = Int32At(h + 4);
    const std::int32_t west = Int32At(h + 12), east = Int32At(h + 16);
    const std::int16_t greenwich = Int16At(h + 32);
    pos += kHeaderSize;
    // A count no file of this length could hold is corruption, not a file cut short: refuse
    // the whole file rather than keep part of something that was never a coastline.
    if (n < 0 || (std::size_t)n > nSize / kPointSize) {
      Empty();
      rError.Format("is damaged (a coastline of %d points at byte %zu) and cannot be shown.", (int)n,
                    pos - kHeaderSize);
      return readCorrupt;
    }
    const std::size_t bytes = (std::size_t)n * kPointSize;
    if (bytes > nSize - pos) {
      m_nNodes = (int)used;
      rError = "ends part-way through a coastline; only the coastlines before it are shown.";
      return readTruncated;
    }
    if (east * 1e-6 > west * 1e-6) {
      COASTNODE* head = n > 0 ? pool + used : nullptr;
      COASTBOUNDS box{0, 0, 0, 0, false};
      bool eastOfGreenwich = false, farWest = false;
      for (std::int32_t i = 0; i < n; ++i) {
        const unsigned char* p = pData + pos + (std::size_t)i * kPointSize;
        const std::int32_t x = Int32At(p), y = Int32At(p + 4);
        COASTNODE& node = pool[used++];
        node.latitude = y * 1e-6;
        node.longitude = x * 1e-6;
        if (greenwich != 0 && x > threshold) node.longitude -= 360.0;
        if (node.longitude > 180.0) node.longitude -= 360.0;
        node.next = i + 1 < n ? &node + 1 : nullptr;
        if (i == 0) box = {node.longitude, node.longitude, node.latitude, node.latitude, false};
        box.west = std::min(box.west, node.longitude);
        box.east = std::max(box.east, node.longitude);
        box.south = std::min(box.south, node.latitude);
        box.north = std::max(box.north, node.latitude);
        if (node.longitude > 0) eastOfGreenwich = true;
        if (node.longitude < -160) farWest = true;
      }
      box.crossesDateLine = eastOfGreenwich && farWest;
      m_polygons.push_back(head);
      m_bounds.push_back(box);
    }
    pos += bytes;
    threshold = 180000000;
  }
  m_nNodes = (int)used;
  return readOk;
}
