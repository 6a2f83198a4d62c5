// Following an .xlsx package's relationships from `_rels/.rels` to the first visible sheet.
#include "tables/xlsx_package.h"

#include <vector>

#include "base/failure.h"
#include "tables/xlsx_strings.h"
#include "xml/xml_push_parser.h"

namespace lastschrift {
namespace {

// The namespace of the Relationship elements themselves; relationship_bases instead begin the
// values of their Type attributes.
constexpr std::string_view package_relationships =
    "http://schemas.openxmlformats.org/package/2006/relationships";
// The relationship namespaces of transitional and strict documents; relationship types are
// one of them followed by "/" and the kind.
constexpr std::string_view relationship_bases[] = {
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "http://purl.oclc.org/ooxml/officeDocument/relationships"};

// Comparing the sizes first keeps the index and both substrings within `type`, and rules out kinds
// that merely begin with `kind`.
bool is_relationship_type(std::string_view type, std::string_view kind) {
  for (std::string_view base : relationship_bases) {
    if (type.size() == base.size() + 1 + kind.size() && type.substr(0, base.size()) == base &&
        type[base.size()] == '/' && type.substr(base.size() + 1) == kind) {
      return true;
    }
  }
  return false;
}

// A missing attribute equals neither text and so counts as false, as does any other spelling, such
// as "TRUE".
bool is_true(std::optional<std::string_view> value) {
  return value == "1" || value == "true";
}

// `part` is the target already resolved to a path from the package root, not the Target attribute
// as written.
struct Relationship {
  std::string id;
  std::string type;
  std::string part;
};

// Collects the internal relationships of a .rels part.
class RelationshipsReader : public XmlEventHandler {
 public:
  // `source` is copied, but `found` is only referred to and must outlive the reader.
  RelationshipsReader(std::string_view source, std::vector<Relationship>& found)
      : source_(source), found_(found) {}

  void start_element(const XmlElement& element) override {
    if (element.name() != "Relationship" || element.namespace_uri() != package_relationships) {
      return;
    }
    // An external target is no part of the package, so it must not be resolved as a path in it.
    // Without TargetMode the relationship counts as internal.
    if (element.attribute("TargetMode") == "External") return;
    const auto id = element.attribute("Id");
    const auto type = element.attribute("Type");
    const auto target = element.attribute("Target");
    // An incomplete relationship is passed over here; it matters only if a later lookup needs it.
    if (!id || !type || !target) return;
    found_.push_back({std::string(*id), std::string(*type), resolve_target(source_, *target)});
  }
  void end_element(const XmlElement&) override {}
  void characters(std::string_view) override {}

 private:
  std::string source_;
  std::vector<Relationship>& found_;
};

// The relationships part of `source`: "xl/workbook.xml" has "xl/_rels/workbook.xml.rels".
std::string relationships_part_of(std::string_view source) {
  const std::size_t slash = source.rfind('/');
  const std::string_view folder =
      slash == std::string_view::npos ? "" : source.substr(0, slash + 1);
  const std::string_view name = slash == std::string_view::npos ? source : source.substr(slash + 1);
  return std::string(folder) + "_rels/" + std::string(name) + ".rels";
}

// Without a relationships part the list is empty, which is no failure yet: shared strings and
// styles are then left unset, but a visible sheet ends in an error in read_workbook.
std::vector<Relationship> relationships_of(const PackageParts& parts, std::string_view source) {
  const std::string part = relationships_part_of(source);
  std::vector<Relationship> found;
  if (const auto xml = parts.read(part, max_small_part)) {
    RelationshipsReader reader(source, found);
    parse_text(*xml, part, parts.name(), reader);
  }
  return found;
}

// The result points into `relationships`, so the list must stay alive and unchanged while it is
// used. The earliest match wins.
const Relationship* first_of_type(const std::vector<Relationship>& relationships,
                                  std::string_view kind) {
  for (const Relationship& relationship : relationships) {
    if (is_relationship_type(relationship.type, kind)) return &relationship;
  }
  return nullptr;
}

// Tells whether the first element is a SpreadsheetML workbook, then stops.
class RootReader : public XmlEventHandler {
 public:
  void start_element(const XmlElement& element) override {
    is_workbook_ = element.name() == "workbook" && is_spreadsheet_element(element);
    // The root element settles the answer, so the rest of the part need not be read.
    stop_reading();
  }
  void end_element(const XmlElement&) override {}
  void characters(std::string_view) override {}

  bool is_workbook() const { return is_workbook_; }

 private:
  bool is_workbook_ = false;
};

struct SheetEntry {
  std::string name;
  std::string relationship_id;
  bool visible = true;
};

// Reads the settings and the sheets, in tab order, of the workbook part.
class WorkbookReader : public XmlEventHandler {
 public:
  explicit WorkbookReader(XlsxWorkbook& workbook) : workbook_(workbook) {}

  void start_element(const XmlElement& element) override {
    // Counted before the namespace check, because end_element counts down for every element, also
    // those of other namespaces. The root has depth 1, its children 2 and the sheets inside their
    // list 3.
    ++depth_;
    if (!is_spreadsheet_element(element)) return;
    const std::string_view name = element.name();
    if (depth_ == 2 && name == "workbookPr")
      workbook_.date1904 = is_true(element.attribute("date1904"));
    if (depth_ == 2 && name == "calcPr") {
      workbook_.recalculate_on_load = is_true(element.attribute("fullCalcOnLoad"));
    }
    if (depth_ == 3 && name == "sheet") read_sheet(element);
  }
  void end_element(const XmlElement&) override { --depth_; }
  void characters(std::string_view) override {}

  const std::vector<SheetEntry>& sheets() const { return sheets_; }

 private:
  void read_sheet(const XmlElement& element) {
    SheetEntry sheet;
    sheet.name = element.attribute("name").value_or("");
    const auto state = element.attribute("state");
    // A sheet without a state attribute is visible, since a missing value differs from both texts.
    sheet.visible = state != "hidden" && state != "veryHidden";
    // The id attribute may be in the transitional or the strict namespace. With neither, the id
    // stays empty.
    for (std::string_view base : relationship_bases) {
      if (const auto id = element.attribute("id", base)) sheet.relationship_id = *id;
    }
    sheets_.push_back(std::move(sheet));
  }

  XlsxWorkbook& workbook_;
  std::vector<SheetEntry> sheets_;
  int depth_ = 0;
};

const Relationship* relationship_with_id(const std::vector<Relationship>& relationships,
                                         std::string_view id) {
  for (const Relationship& relationship : relationships) {
    if (relationship.id == id) return &relationship;
  }
  return nullptr;
}

}  // namespace

// From "xl/workbook.xml", "worksheets/a.xml" gives "xl/worksheets/a.xml", "../b.xml" gives "b.xml"
// and "/xl/c.xml" gives "xl/c.xml". The result has no leading slash.
std::string resolve_target(std::string_view source, std::string_view target) {
  std::string path;
  if (!target.empty() && target.front() == '/') {
    target.remove_prefix(1);
  } else if (const std::size_t slash = source.rfind('/'); slash != std::string_view::npos) {
    path = source.substr(0, slash);
  }
  while (!target.empty()) {
    const std::size_t slash = target.find('/');
    const std::string_view segment = target.substr(0, slash);
    target = slash == std::string_view::npos ? std::string_view() : target.substr(slash + 1);
    if (segment.empty() || segment == ".") continue;
    if (segment == "..") {
      const std::size_t last = path.rfind('/');
      // Drops the last folder; with one folder or none left the path becomes empty, so ".." cannot
      // climb above the package root.
      path.resize(last == std::string::npos ? 0 : last);
      continue;
    }
    if (!path.empty()) path += '/';
    path += segment;
  }
  return path;
}

std::optional<std::string> office_document_part(std::string_view xml, const PackageName& package) {
  std::vector<Relationship> relationships;
  // The empty source stands for the package itself, so relative targets are resolved from its
  // root.
  RelationshipsReader reader("", relationships);
  parse_text(xml, package_relationships_part, package, reader);
  const Relationship* office_document = first_of_type(relationships, "officeDocument");
  if (office_document == nullptr) return std::nullopt;
  // Returns a copy of the path, as the list it points into ends with this function.
  return office_document->part;
}

bool is_workbook_xml(std::string_view xml, std::string_view part, const PackageName& package) {
  RootReader reader;
  parse_text(xml, part, package, reader);
  return reader.is_workbook();
}

// The workbook part is parsed first for the sheets' names, states and ids; its relationships then
// turn the ids into parts. Sheets keep their tab order.
XlsxWorkbook read_workbook(const PackageParts& parts, std::string_view part) {
  const PackageName& package = parts.name();
  const std::optional<std::string> xml = parts.read(part, max_small_part);
  if (!xml) error(package.missing_part(part));
  XlsxWorkbook workbook;
  WorkbookReader reader(workbook);
  parse_text(*xml, part, package, reader);

  // Must live to the end of the function: `strings`, `styles` and `target` point into it.
  const std::vector<Relationship> relationships = relationships_of(parts, part);
  if (const Relationship* strings = first_of_type(relationships, "sharedStrings")) {
    workbook.shared_strings_part = strings->part;
  }
  if (const Relationship* styles = first_of_type(relationships, "styles")) {
    workbook.styles_part = styles->part;
  }
  for (const SheetEntry& sheet : reader.sheets()) {
    // Skipped before any check, so a hidden sheet whose part is missing does not end the run.
    if (!sheet.visible) continue;
    const Relationship* target = relationship_with_id(relationships, sheet.relationship_id);
    if (target == nullptr) {
      error(package.describe() + " ist beschädigt: das Blatt „" + sheet.name + "“ hat keinen Teil");
    }
    // A visible tab of another kind, such as a chart sheet, is passed over without an error.
    if (!is_relationship_type(target->type, "worksheet")) continue;
    if (!parts.has(target->part)) {
      error(package.describe() + " ist beschädigt: Teil " + target->part + " des Blatts „" +
            sheet.name + "“ fehlt");
    }
    // The first visible worksheet also fills sheet_name and sheet_part; the list below receives it
    // along with the later ones.
    if (workbook.sheets.empty()) {
      workbook.sheet_name = sheet.name;
      workbook.sheet_part = target->part;
    }
    workbook.sheets.push_back(XlsxSheet{sheet.name, target->part});
  }
  // Also reached when sheets are visible but none of them is a worksheet.
  if (workbook.sheets.empty()) error(package.no_visible_sheet());
  return workbook;
}

}  // namespace lastschrift
