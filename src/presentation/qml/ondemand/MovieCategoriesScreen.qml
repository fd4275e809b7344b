import Quorvel

// Route "/categories-movie".
CategoriesScreen {
    objectName: "movieCategoriesScreen"
    kind: "movies"
}
