/* A tag declared inside one aggregate, used by a member of another and */
/* named by a definition: its offsets count from where it is placed.    */
struct st_y {
    unsigned char P0;
    unsigned char P1;
    struct st_b {
        union {
            unsigned char BYTE;
            struct {
                unsigned char EN :1;
                unsigned char    :7;
            } BIT;
        } CR;
        unsigned char DR;
    } Q;
    unsigned char R;
};
struct st_z {
    unsigned short X;
    struct st_b S;
    unsigned char T;
};
#define Y (*(volatile struct st_y *)0xFFFFD000)
#define Z (*(volatile struct st_z *)0xFFFFD010)
#define B (*(volatile struct st_b *)0xFFFFD020)
