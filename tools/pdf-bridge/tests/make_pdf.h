// PDFs (Letter pages) for tests, with a correct cross-reference table.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Pages of the given content streams sharing the resources: the pages are
// objects 3 on, their contents follow, the extra objects after those
// (numbered from 3 + 2 x the page count on).
inline std::string zk_test_make_pdf_pages(const std::vector<std::string>& contents,
                                          const std::string& resources = "<< >>",
                                          const std::vector<std::string>& extra = {}) {
  const std::size_t n = contents.size();
  std::string kids;
  for (std::size_t i = 0; i < n; ++i) kids += std::to_string(3 + i) + " 0 R ";
  // Position fixes the number: objects[i] is written as object i + 1, so the catalog must stay
  // first and the page tree second.
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(n) + " >>",
  };
  // With two pages, the pages are objects 3 and 4, their contents 5 and 6, and extra starts at 7.
  for (std::size_t i = 0; i < n; ++i)
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " + std::to_string(3 + n + i) +
                      " 0 R /Resources " + resources + " >>");
  // Length counts the content's bytes alone, without the line break put before endstream.
  for (const std::string& content : contents)
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  objects.insert(objects.end(), extra.begin(), extra.end());
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // Taken before the object's header is appended, so the offset points at its number.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  // The count is one more than the objects because entry 0 heads the free list.
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t o : offsets) {
    char line[32];
    // The format requires entries of exactly 20 bytes, hence the padded offset and the space
    // before the newline.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

inline std::string zk_test_make_pdf(const std::string& content, const std::string& resources = "<< >>",
                                    const std::vector<std::string>& extra = {}) {
  // With one page, its content is object 4 and extra starts at 5.
  return zk_test_make_pdf_pages({content}, resources, extra);
}
