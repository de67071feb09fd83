#include "document/UnitRecord.h"

#include "engine/Random.h"
#include "platform/ByteArchive.h"

UnitSize UnitCellFootprint(unsigned type) {
    if (type >= kUnitTypeCount)
        return UnitSize{0, 0};
    return UnitFootprint(type);
}

bool CKromUnit::Covers(int x, int y) const {
    const UnitSize size = UnitCellFootprint(m_nType);
    return x >= m_x && x < m_x + size.width && y >= m_y && y < m_y + size.height;
}

void CKromUnit::Serialize(CByteArchive& ar) {
    if (ar.IsStoring()) {
        uint8_t record[8];
        record[0] = static_cast<uint8_t>(m_x);
        record[1] = static_cast<uint8_t>(m_x >> 8);
        record[2] = static_cast<uint8_t>(m_y);
        record[3] = static_cast<uint8_t>(m_y >> 8);
        record[4] = m_nType;
        record[5] = m_nPlayer;
        record[6] = m_nType == kGoldmineType ? m_nAmount : static_cast<uint8_t>(m_nLayer);
        record[7] = 0;
        ar.Write(record, sizeof record);
        return;
    }
    uint8_t record[8] = {};
    if (ar.Read(record, sizeof record) != sizeof record)
        throw CArchiveException(CArchiveException::endOfFile);
    m_x = record[0] | record[1] << 8;
    m_y = record[2] | record[3] << 8;
    m_nType = record[4];
    m_nPlayer = record[5];
    if (m_nType == kGoldmineType) {
        m_nAmount = record[6];
        m_nLayer = 0;
    } else {
        m_nLayer = static_cast<int8_t>(record[6]);
        m_nAmount = 0;
    }
    m_nFlags = 0;
    m_nFacing = IsBuildingType(m_nType) ? 0 : static_cast<uint8_t>(NextRandom() % 8);
}
