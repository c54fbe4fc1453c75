// Catalogue: book entry, book search and the book lists.
