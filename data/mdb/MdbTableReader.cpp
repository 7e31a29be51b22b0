/*
 * Loads one table of an Access file into memory through libmdb: open the file, read the catalogue,
 * find the table, bind a buffer to each readable column, then fetch rows until none are left.
 * Every fetch reuses the same buffers, so values are copied out row by row. The caller's content
 * is replaced only at the end and stays untouched on failure.
 */
#include "data/mdb/MdbTableReader.h"

#include <mdbtools.h>

#include <memory>

#include "platform/core/Paths.h"

namespace {

// Long memo texts are kept whole up to this size.
constexpr std::size_t kBindSize = 256 * 1024;

struct MdbCloser {
  void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
};
struct TableFreer {
  void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};

}  // namespace

MdbReadResult ReadMdbTable(const std::wstring& mdbPath, const std::string& tableName,
                           MdbTableContent& content) {
  const std::string nativePath = plat::NativePath(mdbPath);
  std::unique_ptr<MdbHandle, MdbCloser> mdb(mdb_open(nativePath.c_str(), MDB_NOFLAGS));
  if (!mdb || !mdb_read_catalog(mdb.get(), MDB_TABLE)) {
    return MdbReadResult::CannotOpen;
  }
  mdb_set_bind_size(mdb.get(), kBindSize);
  mdb_set_date_fmt(mdb.get(), "%Y-%m-%d %H:%M:%S");

  std::string name = tableName;
  // Declared after mdb and so destroyed before it, while the handle the table belongs to is still
  // open.
  std::unique_ptr<MdbTableDef, TableFreer> table(
      mdb_read_table_by_name(mdb.get(), name.data(), MDB_TABLE));
  if (!table || !mdb_read_columns(table.get())) {
    return MdbReadResult::NoSuchTable;
  }

  MdbTableContent result;
  const unsigned columnCount = table->num_cols;
  // libmdb keeps pointers into the buffers and lengths, so both vectors get their full size before
  // the first bind and must not grow afterwards.
  std::vector<std::vector<char>> buffers(columnCount);
  std::vector<int> lengths(columnCount, 0);
  std::vector<bool> bound(columnCount, false);
  for (unsigned i = 0; i < columnCount; ++i) {
    const auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
    result.columns.push_back({column->name, column->col_type, column->is_long_auto != 0});
    if (column->col_type == MDB_OLE) {
      // An unbound column still keeps its place in columns and in each row, so indexes match.
      continue;
    }
    buffers[i].assign(kBindSize, '\0');
    mdb_bind_column(table.get(), static_cast<int>(i + 1), buffers[i].data(), &lengths[i]);
    bound[i] = true;
  }

  mdb_rewind_table(table.get());
  while (mdb_fetch_row(table.get())) {
    std::vector<std::optional<std::string>> row(columnCount);
    for (unsigned i = 0; i < columnCount; ++i) {
      // A length of 0 gives nullopt, so empty text and null fields look alike to the caller.
      if (bound[i] && lengths[i] > 0) {
        row[i] = std::string(buffers[i].data(), static_cast<std::size_t>(lengths[i]));
      }
    }
    result.rows.push_back(std::move(row));
  }
  content = std::move(result);
  return MdbReadResult::Ok;
}
