import Quorvel

// Route "/categories-series".
CategoriesScreen {
    objectName: "seriesCategoriesScreen"
    kind: "series"
}
